/*
 * Drives the schedule window with mouse clicks, keys and menu actions, then checks the window's
 * cursor and text box, the month held by the store, and the settings. A typical test writes a
 * month through the fixture, loads it with SwitchScheduleMonth(), adjusts the settings and only
 * then creates the window. The window works on the fixture's store through a pointer, so cleanup()
 * has to get rid of windows before it deletes the fixture. Slots are quarter hours within an hour,
 * from 0 to 3, and hours run from 1 to 24. The transparency test stands apart and uses a plain
 * widget.
 */
#include "ui/editors/alarmeditordialog.h"
#include "ui/editors/scheduleeditor.h"
#include "core/settings/settings.h"
#include "testenv.h"
#include "tst_schedfixture.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace tellaro;
using namespace tellaro::test;

namespace {

// Builds slots both for the data written and for the expected results. Left-out arguments stay
// null strings, which compare equal to empty ones, so slotWith("", "T", "go") matches a slot whose
// text was never set.
ScheduleSlot slotWith(const QString &text, const QString &state = {}, const QString &message = {})
{
    ScheduleSlot s;
    s.text = text;
    s.alarm = state;
    s.message = message;
    return s;
}

QAction *menuAction(QWidget *w, const char *name)
{
    return w->findChild<QAction *>(QLatin1String(name));
}

} // namespace

class TestSchedEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each row of a data-driven test too, so rows do not
    // see each other's store or settings.
    void init();
    void cleanup();

    // The window (its grid's rules are tested in core).
    void thirtyMinuteClickAndViewSwitch();
    void typingStoresEveryKeystroke();
    void upAndDownStopAtTheEnds();
    void opensAtTheClockHour_data();
    void opensAtTheClockHour();
    void monthNoteIsNotEditable();
    void nothingToPaste();
    void copyAndPasteText();
    void iconsShowTheAlarmState();
    void alarmColumnOpensTheEditor();
    void rectangleIsRemembered();
    void quietRefreshFollowsTheDate();
    void transparency_data();
    void transparency();

private:
    // Held by pointer so that it can be rebuilt for each test and deleted at a chosen moment,
    // after the windows that use its store.
    SchedFixture *m_f = nullptr;
};

void TestSchedEditor::init()
{
    // The settings are shared by the whole process. Without this reset an interval, opening hour
    // or window rectangle set by one test would carry over into the next.
    AppSettings() = Settings{};
    m_f = new SchedFixture;
}

void TestSchedEditor::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<ScheduleEditor *>(w))
            w->close();
    // A deletion posted while closing would otherwise wait for the event loop. Delivering it here
    // destroys the window while the store it points to still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_f;
    m_f = nullptr;
}

void TestSchedEditor::thirtyMinuteClickAndViewSwitch()
{
    // Each entry is day, hour, slot and contents, so slot 2 of hour 9 is 9:30.
    m_f->writeMonth(3, 2004, {{15, 9, 0, slotWith("nine")}, {15, 9, 2, slotWith("half past")}});
    QVERIFY(m_f->store.SwitchScheduleMonth(3, 2004));
    AppSettings().display.scheduleInterval = 30;
    auto *w = new ScheduleEditor(&m_f->store, SelectedDate{2004, 3, 15});
    QVERIFY(showSchedule(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("Schedule - 3/15/04"));
    auto *edit = w->findChild<QPlainTextEdit *>("Text1");

    clickSlot(w, 9, 2, ScheduleCursor::TextColumn);
    QCOMPARE(w->cursor().hour, 9);
    QCOMPARE(w->cursor().slot, 2);
    QCOMPARE(edit->toPlainText(), QStringLiteral("half past"));

    // The 60-minute view has one row per hour, so the cursor cannot stay on 9:30. It falls back to
    // slot 0, and the text box must follow to "nine" instead of keeping the text of the slot it
    // left.
    menuAction(w, "mnuInt60")->trigger();
    QCOMPARE(AppSettings().display.scheduleInterval, qint16(60));
    QCOMPARE(w->cursor().slot, 0);
    QCOMPARE(edit->toPlainText(), QStringLiteral("nine"));
    QVERIFY(menuAction(w, "mnuInt60")->isChecked());
    QVERIFY(!menuAction(w, "mnuInt30")->isChecked());

    // Going to a finer view does not bring the earlier slot 2 back; the cursor stays on the full
    // hour.
    menuAction(w, "mnuInt30")->trigger();
    QCOMPARE(w->cursor().slot, 0);
    QCOMPARE(w->findChild<QScrollBar *>("VScroll1")->maximum() >= 16, true);
    QCOMPARE(edit->toPlainText(), QStringLiteral("nine"));

    // The 15-minute view keeps the slot; going back to 30 minutes turns :15 into :30.
    menuAction(w, "mnuInt15")->trigger();
    // Slot 1 is 9:15, which has no row of its own in the 30-minute view.
    clickSlot(w, 9, 1, ScheduleCursor::TextColumn);
    QCOMPARE(w->cursor().slot, 1);
    menuAction(w, "mnuInt30")->trigger();
    QCOMPARE(w->cursor().slot, 2);
}

void TestSchedEditor::typingStoresEveryKeystroke()
{
    QVERIFY(m_f->store.SwitchScheduleMonth(3, 2004));
    AppSettings().display.scheduleInterval = 15;
    auto *w = new ScheduleEditor(&m_f->store, SelectedDate{2004, 3, 15});
    QVERIFY(showSchedule(w));
    clickSlot(w, 14, 3, ScheduleCursor::TextColumn);
    auto *edit = w->findChild<QPlainTextEdit *>("Text1");
    // Waits for the box, since keys sent to it while it is hidden would not test typing.
    QTRY_VERIFY(edit->isVisible());
    const int height = edit->height();
    QTest::keyClicks(edit, "Cal");
    // Read straight after three keys, with no change of focus or slot in between: the text has to
    // reach the store without a separate commit. Field 1 is the slot's text.
    QCOMPARE(m_f->store.scheduleMonth().field(15, 14, 3, 1), QStringLiteral("Cal"));
    QTest::keyClicks(edit, "l Ann");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "about Friday");
    // The Return key ends up in the store as "\r\n", although the edit box itself keeps a plain
    // line feed.
    QCOMPARE(m_f->store.scheduleMonth().field(15, 14, 3, 1),
             QStringLiteral("Call Ann\r\nabout Friday"));
    QVERIFY(edit->height() > height);                     // the box grows with its text
    QVERIFY(!QFile::exists(m_f->dataDir + "032004.dat")); // memory only until the month is saved
}

void TestSchedEditor::upAndDownStopAtTheEnds()
{
    // Texts sit on the first slot of the day, on its last (hour 24, slot 3) and an hour after the
    // first, so the box's text shows where the cursor went.
    m_f->writeMonth(3, 2004,
                    {{15, 1, 0, slotWith("one am")},
                     {15, 24, 3, slotWith("last")},
                     {15, 2, 0, slotWith("two am")}});
    QVERIFY(m_f->store.SwitchScheduleMonth(3, 2004));
    AppSettings().display.scheduleInterval = 15;
    auto *w = new ScheduleEditor(&m_f->store, SelectedDate{2004, 3, 15});
    QVERIFY(showSchedule(w));
    auto *edit = w->findChild<QPlainTextEdit *>("Text1");

    clickSlot(w, 1, 0, ScheduleCursor::TextColumn);
    // Up on the first slot must neither wrap to the end of the day nor leave the grid.
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(w->cursor().hour, 1);
    QCOMPARE(w->cursor().slot, 0);
    QCOMPARE(edit->toPlainText(), QStringLiteral("one am"));
    // Four quarter-hour steps lead from 1:00 to 2:00.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(w->cursor().hour, 2);
    QCOMPARE(edit->toPlainText(), QStringLiteral("two am"));

    clickSlot(w, 24, 3, ScheduleCursor::TextColumn);
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(w->cursor().hour, 24);
    QCOMPARE(w->cursor().slot, 3);
    QCOMPARE(edit->toPlainText(), QStringLiteral("last"));
    // Walking down from the top scrolls the grid along so the box stays in view.
    clickSlot(w, 1, 0, ScheduleCursor::TextColumn);
    QWidget *grid = w->findChild<QWidget *>("Picture2");
    // A day has 24 * 4 = 96 slots, so 95 steps go from the first exactly to the last.
    for (int i = 0; i < 95; ++i)
        QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(w->cursor().hour, 24);
    QCOMPARE(w->cursor().slot, 3);
    // The lower limit of one row height keeps the box clear of the grid's top row; the next check
    // keeps at least its first line above the bottom edge.
    QVERIFY(edit->y() >= w->rowHeight());
    QVERIFY(edit->y() + w->rowHeight() <= grid->height());
}

void TestSchedEditor::opensAtTheClockHour_data()
{
    QTest::addColumn<int>("openSchedHour");
    QTest::addColumn<int>("clockHour");
    QTest::addColumn<int>("hour");
    // An opening hour of 0 means the clock decides, and any hour set wins over it: 7 opens at 7
    // although the clock says 15. Clock hour 0 becomes 1, because the grid has no hour 0.
    QTest::newRow("clock hour") << 0 << 15 << 15;
    QTest::newRow("after midnight") << 0 << 0 << 1;
    QTest::newRow("set hour") << 7 << 15 << 7;
}

void TestSchedEditor::opensAtTheClockHour()
{
    QFETCH(int, openSchedHour);
    QFETCH(int, clockHour);
    QFETCH(int, hour);
    QVERIFY(m_f->store.SwitchScheduleMonth(3, 2004));
    AppSettings().interface.scheduleOpenHour = qint16(openSchedHour);
    // The clock and the opening hour are set before the window exists, as they decide where it
    // first places its cursor.
    m_f->setClock(2004, 3, 15, clockHour, 5);
    auto *w = new ScheduleEditor(&m_f->store, SelectedDate{2004, 3, 15});
    QVERIFY(showSchedule(w));
    QCOMPARE(w->cursor().hour, hour);
    QCOMPARE(w->currentEditHour(), hour);
    // The opening hour is scrolled into view.
    auto *edit = w->findChild<QPlainTextEdit *>("Text1");
    QVERIFY(edit->y() >= w->rowHeight());
    QVERIFY(edit->y() + w->rowHeight() <= w->findChild<QWidget *>("Picture2")->height());
}

void TestSchedEditor::monthNoteIsNotEditable()
{
    m_f->writeMonth(3, 2004, {{15, 9, 0, slotWith("nine")}});
    QVERIFY(m_f->store.SwitchScheduleMonth(3, 2004));
    // Day 32 is no day of March, so the window has no schedule to show even though the store has
    // the month loaded.
    auto *w = new ScheduleEditor(&m_f->store, SelectedDate{2004, 3, 32});
    w->show();
    QTRY_COMPARE(w->windowTitle(), QStringLiteral("Invalid Schedule Date"));
    QWidget *grid = w->findChild<QWidget *>("Picture2");
    // A click into the grid and a typed letter are the ways into the text box; neither may bring
    // it up here.
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(100, 60));
    QTest::keyClick(grid, Qt::Key_A);
    QVERIFY(!w->findChild<QPlainTextEdit *>("Text1")->isVisible());
    // The grid stays white: no header, lines or captions.
    const QImage img = grid->grab().toImage();
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            QCOMPARE(img.pixelColor(x, y), QColor(Qt::white));
}

void TestSchedEditor::nothingToPaste()
{
    QVERIFY(m_f->store.SwitchScheduleMonth(3, 2004));
    auto *w = new ScheduleEditor(&m_f->store, SelectedDate{2004, 3, 15});
    QVERIFY(showSchedule(w));
    clickSlot(w, 9, 0, ScheduleCursor::TimeColumn);
    QAction *paste = menuAction(w, "mnuEPaste");
    // Paste stays enabled with nothing copied, so the user gets the message instead of a
    // greyed-out entry.
    QVERIFY(paste->isEnabled());
    paste->trigger();
    QCOMPARE(m_f->prompter.texts(), QStringList{"Nothing to Paste!"});
}

void TestSchedEditor::copyAndPasteText()
{
    m_f->writeMonth(3, 2004, {{15, 9, 0, slotWith("Standup", "T", "go")}});
    QVERIFY(m_f->store.SwitchScheduleMonth(3, 2004));
    auto *w = new ScheduleEditor(&m_f->store, SelectedDate{2004, 3, 15});
    QVERIFY(showSchedule(w));
    QAction *copy = menuAction(w, "mnuECopy");
    QAction *paste = menuAction(w, "mnuEPaste");
    QAction *del = menuAction(w, "mnuEDelete");

    // The column clicked last decides what the Edit menu works on. Here that is the text, so the
    // alarm "T" and its message "go" must stay behind.
    clickSlot(w, 9, 0, ScheduleCursor::TextColumn);
    QVERIFY(copy->isEnabled());
    copy->trigger();
    clickSlot(w, 11, 0, ScheduleCursor::TextColumn);
    QVERIFY(!copy->isEnabled()); // empty slot
    QVERIFY(paste->isEnabled());
    paste->trigger();
    // Both the store and the visible box are checked, as a paste could reach one without the
    // other.
    QCOMPARE(m_f->store.scheduleMonth().field(15, 11, 0, 1), QStringLiteral("Standup"));
    QCOMPARE(w->findChild<QPlainTextEdit *>("Text1")->toPlainText(), QStringLiteral("Standup"));
    QCOMPARE(m_f->store.scheduleMonth().slot(15, 11, 0).alarm, QString()); // text only

    // The alarm column copies the alarm and its message.
    clickSlot(w, 9, 0, ScheduleCursor::AlarmColumn);
    QVERIFY(copy->isEnabled());
    copy->trigger();
    clickSlot(w, 12, 0, ScheduleCursor::AlarmColumn);
    // On a slot without an alarm there is something to paste but nothing to delete.
    QVERIFY(paste->isEnabled());
    QVERIFY(!del->isEnabled());
    paste->trigger();
    // Comparing the whole slot shows that "Standup" did not come along with the alarm.
    QCOMPARE(m_f->store.scheduleMonth().slot(15, 12, 0), slotWith("", "T", "go"));
    clickSlot(w, 9, 0, ScheduleCursor::AlarmColumn);
    // Deleting in the alarm column clears the message and sets the state to "F" rather than to an
    // empty string; the slot's text survives.
    del->trigger();
    QCOMPARE(m_f->store.scheduleMonth().slot(15, 9, 0), slotWith("Standup", "F", ""));
    QVERIFY(m_f->prompter.asked.isEmpty());
}

void TestSchedEditor::iconsShowTheAlarmState()
{
    // One hour for each case: alarm on without a message, off with one, on with one, and text
    // alone.
    m_f->writeMonth(3, 2004,
                    {{15, 3, 0, slotWith("", "T", "")},
                     {15, 4, 0, slotWith("", "F", "message only")},
                     {15, 5, 0, slotWith("", "T", "both")},
                     {15, 6, 0, slotWith("text only")}});
    QVERIFY(m_f->store.SwitchScheduleMonth(3, 2004));
    // Opening at hour 1 and setting the scroll bar to 0 put the grid at its top, which the row
    // positions computed below rely on.
    AppSettings().interface.scheduleOpenHour = 1;
    auto *w = new ScheduleEditor(&m_f->store, SelectedDate{2004, 3, 15});
    w->resize(400, 700);
    QVERIFY(showSchedule(w));
    w->findChild<QScrollBar *>("VScroll1")->setValue(0);
    QWidget *grid = w->findChild<QWidget *>("Picture2");
    const QImage img = grid->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Collects the colours of a 15 by 15 pixel square just inside the alarm cell. The mask drops
    // the alpha byte that pixel() returns, so the values compare with plain constants such as
    // 0xFFC800.
    auto iconColours = [&](int hour) {
        QSet<QRgb> colours;
        const int y0 = ScheduleEditOffset(hour, 0, 1, 0, w->rowHeight());
        for (int y = y0 + 1; y < y0 + 16; ++y)
            for (int x = w->timeColumnWidth() + 1; x < w->timeColumnWidth() + 16; ++x)
                colours.insert(img.pixel(x, y) & 0xFFFFFF);
        return colours;
    };
    const QRgb gold = 0xFFC800;
    const QRgb grey = 0xC0C0C0;
    // Gold marks an alarm that is on, with or without a message. One that is off but has a message
    // shows grey and no gold.
    QVERIFY(iconColours(3).contains(gold));
    QVERIFY(iconColours(5).contains(gold));
    QVERIFY(!iconColours(4).contains(gold));
    QVERIFY(iconColours(4).contains(grey));
    // Text alone gives no icon, so white must be the only colour in the square.
    QCOMPARE(iconColours(6), QSet<QRgb>{0xFFFFFF});
}

void TestSchedEditor::alarmColumnOpensTheEditor()
{
    m_f->writeMonth(3, 2004, {{15, 13, 1, slotWith("", "T", "Pills")}});
    QVERIFY(m_f->store.SwitchScheduleMonth(3, 2004));
    AppSettings().display.scheduleInterval = 15;
    auto *w = new ScheduleEditor(&m_f->store, SelectedDate{2004, 3, 15});
    QVERIFY(showSchedule(w));
    QStringList labels;
    // The alarm editor is modal and holds up the call that opens it, so its answer has to be
    // scheduled beforehand. The timer fires inside the dialog's own event loop, notes the time
    // shown and clicks a button to end it. If no dialog is open it adds nothing, which the last
    // check below uses.
    auto answer = [&] {
        QTimer::singleShot(50, w, [&] {
            auto *editor = qobject_cast<AlarmEditorDialog *>(QApplication::activeModalWidget());
            if (!editor)
                return;
            labels << editor->findChild<QLabel *>("Label1")->text();
            editor->findChild<QPushButton *>("Command1_0")->click();
        });
    };
    answer();
    // Hour 13, slot 1 is 13:15, shown in the dialog as 1:15 P.M.
    clickSlot(w, 13, 1, ScheduleCursor::AlarmColumn, true);
    QCOMPARE(labels, QStringList{"1:15 P.M."});
    // Enter on the grid with the alarm column clicked, and only then.
    QWidget *grid = w->findChild<QWidget *>("Picture2");
    answer();
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(labels.size(), 2);
    clickSlot(w, 13, 1, ScheduleCursor::TimeColumn);
    answer();
    QTest::keyClick(grid, Qt::Key_Return);
    // The wait outlasts the 50 ms timer, so an unchanged count really means that no dialog opened.
    // It also lets the timer run while the list it refers to still exists.
    QTest::qWait(100);
    QCOMPARE(labels.size(), 2);
}

void TestSchedEditor::rectangleIsRemembered()
{
    QVERIFY(m_f->store.SwitchScheduleMonth(3, 2004));
    // The rectangle is stored at 15 units per pixel, so a width of 7500 opens a window 500 pixels
    // wide.
    AppSettings().interface.scheduleRect.x = 150 * 15;
    AppSettings().interface.scheduleRect.y = 90 * 15;
    AppSettings().interface.scheduleRect.width = 500 * 15;
    AppSettings().interface.scheduleRect.height = 420 * 15;
    auto *w = new ScheduleEditor(&m_f->store, SelectedDate{2004, 3, 15});
    QVERIFY(showSchedule(w));
    QCOMPARE(w->size(), QSize(500, 420));
    QSignalSpy unloaded(w, &ScheduleEditor::unloaded);
    w->resize(520, 430);
    // Escape in the text box closes the window. The new size must be in the settings afterwards,
    // converted back: 520 pixels become 7800 units.
    QTest::keyClick(w->findChild<QWidget *>("Text1"), Qt::Key_Escape);
    QCOMPARE(unloaded.size(), 1);
    QCOMPARE(AppSettings().interface.scheduleRect.width, 520 * 15);
    QCOMPARE(AppSettings().interface.scheduleRect.height, 430 * 15);
}

void TestSchedEditor::quietRefreshFollowsTheDate()
{
    m_f->writeMonth(3, 2004,
                    {{15, 9, 0, slotWith("fifteenth")}, {16, 9, 0, slotWith("sixteenth")}});
    QVERIFY(m_f->store.SwitchScheduleMonth(3, 2004));
    auto *w = new ScheduleEditor(&m_f->store, SelectedDate{2004, 3, 15});
    QVERIFY(showSchedule(w));
    clickSlot(w, 9, 0, ScheduleCursor::TextColumn);
    auto *edit = w->findChild<QPlainTextEdit *>("Text1");
    QCOMPARE(edit->toPlainText(), QStringLiteral("fifteenth"));

    // Until it is refreshed the window keeps editing the day it shows.
    w->setSelectedDate(SelectedDate{2004, 3, 16});
    // The date is already the 16th, but the box still shows the 15th. The keystroke has to go to
    // the day on screen, or it would overwrite the 16th with the other day's text.
    QTest::keyClicks(edit, "!");
    QCOMPARE(m_f->store.scheduleMonth().field(15, 9, 0, 1), QStringLiteral("fifteenth!"));
    QCOMPARE(m_f->store.scheduleMonth().field(16, 9, 0, 1), QStringLiteral("sixteenth"));

    w->refreshQuietly();
    QCOMPARE(w->windowTitle(), QStringLiteral("Schedule - 3/16/04"));
    // The refresh changes the day but keeps the cursor on its hour, so the box shows 9:00 of the
    // new day.
    QCOMPARE(w->cursor().hour, 9);
    QCOMPARE(edit->toPlainText(), QStringLiteral("sixteenth"));
    QTest::keyClicks(edit, "?");
    QCOMPARE(m_f->store.scheduleMonth().field(16, 9, 0, 1), QStringLiteral("sixteenth?"));
    QCOMPARE(m_f->store.scheduleMonth().field(15, 9, 0, 1), QStringLiteral("fifteenth!"));

    // A day of a month the store has not loaded is shown empty and left alone.
    w->setSelectedDate(SelectedDate{2004, 4, 2});
    w->refreshQuietly();
    QVERIFY(!edit->isVisible());
    QTest::keyClicks(edit, "x");
    // The store still holds March, so this reads 9:00 on 2 March, where the letter would land if
    // the window looked at the day and ignored the month.
    QCOMPARE(m_f->store.scheduleMonth().field(2, 9, 0, 1), QString());
    QCOMPARE(m_f->store.scheduleMonth().field(16, 9, 0, 1), QStringLiteral("sixteenth?"));
}

void TestSchedEditor::transparency_data()
{
    QTest::addColumn<QString>("windows");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("alpha");
    // The expected values fit 255 * (1 - 0.0075 * level): level 40 gives 178.5, rounded to 179,
    // level 10 gives 235.9 and level 85 gives 92.4. Even a high level thus leaves a dialog
    // visible.
    QTest::newRow("all 40") << "All" << 40 << 179;
    QTest::newRow("all 10") << "All" << 10 << 236;
    QTest::newRow("all 85") << "All" << 85 << 92;
    // With "Cal" the level does not apply to dialogs, so they stay fully opaque.
    QTest::newRow("calendar only") << "Cal" << 40 << 255;
    QTest::newRow("opaque") << "All" << 0 << 255;
}

void TestSchedEditor::transparency()
{
    QFETCH(QString, windows);
    QFETCH(int, level);
    QFETCH(int, alpha);
    AppSettings().display.transparentWindows = windows;
    AppSettings().display.transparencyPercent = qint16(level);
    QWidget w;
    // Starting at half opacity makes the two 255 rows meaningful: the call has to restore full
    // opacity, not merely leave the widget as it was.
    w.setWindowOpacity(0.5);
    ApplyDialogTransparency(&w);
    QCOMPARE(qRound(w.windowOpacity() * 255), alpha);
}

TELLARO_GUI_TEST_MAIN(TestSchedEditor)
#include "tst_schededitor.moc"
