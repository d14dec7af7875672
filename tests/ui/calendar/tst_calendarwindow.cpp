// The calendar window offscreen: navigation, the header, mini mode, layout and
// the month switch that saves and loads.
#include "app/application.h"
#include "app/editorwindows.h"
#include "core/settings/sessionstate.h"
#include "core/platform/startuptexts.h"
#include "ui/calendar/calendaractions.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/calendar/monthgridview.h"
#include "core/platform/textpaths.h"
#include "ui/editors/alarmalertwindow.h"
#include "ui/editors/alarmalerts.h"
#include "ui/editors/audionotewindow.h"
#include "ui/editors/noteseditor.h"
#include "ui/editors/scheduleeditor.h"
#include "ui/editors/statuslabelsdialog.h"
#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "core/settings/settings.h"
#include "core/store/notesyear.h"
#include "ui/widgets/statustext.h"
#include "calendartest.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tellaro;

// Lets SelectedDate travel through QVariant, which the data columns and QFETCH need. The macro has
// to stand at global scope with the full name.
Q_DECLARE_METATYPE(tellaro::SelectedDate)

namespace {
// Makes no range check, on purpose for these tests: day 32 is a legal value here and stands for
// the month-note area after the last day.
SelectedDate sd(int y, int m, int d)
{
    return {y, m, d};
}


} // namespace

namespace QTest {
// Gives QCOMPARE a readable date for its failure message, such as 2004-1-32. Qt Test frees the
// text with delete[], which is why it is made with qstrdup.
template <> char *toString(const tellaro::SelectedDate &d)
{
    return qstrdup(
        QStringLiteral("%1-%2-%3").arg(d.year).arg(d.month).arg(d.day).toUtf8().constData());
}
} // namespace QTest

// QObject must be the first base class, as moc requires. The calendar window and its editors come
// from the second base, which opens and closes them around each test.
class TestCalendarWindow : public QObject, public test::CalendarTest
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void keyboardAtTheMonthsEdges_data();
    void keyboardAtTheMonthsEdges();
    void monthButtons();
    void yearSpinner();
    void dateBox();
    void monthYearHeaderKeepsItsText();
    void miniModeAndHeaderFormat();
    void statusBarReserve();
    void monthSwitchSavesAndLoads();
    void hoverAndStatusCheck();
    void doubleClicksOpenEditors();
    void doubleClickOnBlankCellTogglesMini();
    void weekdayAlignment();
    void pressAndHoldStartsADrag();
    void fileErrorsAreShownWithThePath();
    void midnightSelectsTheNewDay();
    void optionsDialogsRepaintTheGrid();
    void menuItemsFollowTheirFeatures();
    void scheduleEditorFollowsTheSelection();
    void scheduleEditorOpensAtOpenSchedHour();
    void hoverShowsHelpTexts_data();
    void hoverShowsHelpTexts();
    void alarmWindowReturnsToItsMessageLayout();
    void labelFontNotInstalledIsShown();
    void modifiedKeysNeverTypeIntoNotes_data();
    void modifiedKeysNeverTypeIntoNotes();

private:
    // Returns null when no control has both the name and the type, so a misspelt name is not
    // reported here.
    template <typename T> T *child(const char *name) const
    {
        return m_cal->findChild<T *>(QLatin1String(name));
    }

    // Saturday, 31 January 2004 at ten in the morning: the last day of a month, in a leap year.
    // Many expected values below depend on this date and hour.
    FixedClock m_clock{QDateTime(QDate(2004, 1, 31), QTime(10, 0))};
    test::ScriptedPrompter m_prompter;
};

// Installed once for the whole run. Both objects are members, so they outlive the windows that the
// tests open.
void TestCalendarWindow::initTestCase()
{
    Clock::setInstance(&m_clock);
    Prompter::setInstance(&m_prompter);
}

void TestCalendarWindow::init()
{
    resetSession();
    sessionState().paintSuppressed = false;
    m_prompter.clear();
    // Some tests move the clock, so each one starts from the same moment again.
    m_clock.set(QDateTime(QDate(2004, 1, 31), QTime(10, 0)));
}

// The calendar is closed first, since closing may still write files. The data directory is then
// emptied and made again for the next test.
void TestCalendarWindow::cleanup()
{
    closeCalendar();
    QDir(m_data.path()).removeRecursively();
    QDir().mkpath(m_data.path());
}

// Covers the steps around day 32, the month note. It comes after the month's last day whatever its
// length, and the header goes on showing the last real day while it is selected.
void TestCalendarWindow::keyboardAtTheMonthsEdges_data()
{
    QTest::addColumn<SelectedDate>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<SelectedDate>("to");
    QTest::addColumn<QString>("header");
    QTest::newRow("Right on the last day")
        << sd(2004, 1, 31) << int(Qt::Key_Right) << sd(2004, 1, 32) << "Saturday, January 31, 2004";
    // From the month note the next step leaves the month, so two presses of Right lead from 31
    // January to 1 February.
    QTest::newRow("Right on 32") << sd(2004, 1, 32) << int(Qt::Key_Right) << sd(2004, 2, 1)
                                 << "Sunday, February 1, 2004";
    QTest::newRow("Left on 32") << sd(2004, 1, 32) << int(Qt::Key_Left) << sd(2004, 1, 31)
                                << "Saturday, January 31, 2004";
    // One week back counts from 32 itself: 32 - 7 = 25.
    QTest::newRow("Up on 32") << sd(2004, 1, 32) << int(Qt::Key_Up) << sd(2004, 1, 25)
                              << "Sunday, January 25, 2004";
    // One week on is 32 + 7 = 39, and 39 less January's 31 days is 8 February.
    QTest::newRow("Down from 32 in January")
        << sd(2004, 1, 32) << int(Qt::Key_Down) << sd(2004, 2, 8) << "Sunday, February 8, 2004";
    // Going back over the start of a month lands on its last day, not on its month note, and here
    // the year changes as well.
    QTest::newRow("Left on 1 January 2005")
        << sd(2005, 1, 1) << int(Qt::Key_Left) << sd(2004, 12, 31) << "Friday, December 31, 2004";
}

void TestCalendarWindow::keyboardAtTheMonthsEdges()
{
    QFETCH(SelectedDate, from);
    QFETCH(int, key);
    QFETCH(SelectedDate, to);
    QFETCH(QString, header);
    openCalendar();
    // The month note is reached as a user would reach it, by selecting the last day and pressing
    // Right, instead of by passing day 32 to selectDate().
    if (from.day == 32) {
        m_cal->selectDate({from.year, from.month, MonthLength(from.year, from.month)});
        QTest::keyClick(m_cal->grid(), Qt::Key_Right);
    } else {
        m_cal->selectDate(from);
    }
    QCOMPARE(m_cal->selectedDate(), from);
    QTest::keyClick(m_cal->grid(), Qt::Key(key));
    QCOMPARE(m_cal->selectedDate(), to);
    QCOMPARE(m_cal->headerText(), header);
    // The store holds the shown month's year and month.
    QCOMPARE(m_cal->store().notesYear().year(), to.year);
    // Crossing the edge must load the other month's data, not just change the display.
    QCOMPARE(m_cal->store().scheduleMonth().month(), to.month);
    QCOMPARE(m_cal->grid()->state().selectedDay, to.day);
    // The schedule window item follows the month-note area.
    QCOMPARE(m_cal->action(QStringLiteral("mnuWSched"))->isEnabled(), to.day != 32);
}

// The buttons keep the day where the new month has it and otherwise take that month's last day.
void TestCalendarWindow::monthButtons()
{
    openCalendar();
    auto *next = child<QPushButton>("cNav_1");
    auto *prev = child<QPushButton>("cNav_0");
    QVERIFY(next && prev);
    m_cal->selectDate(sd(2004, 1, 31));
    QTest::mouseClick(next, Qt::LeftButton);
    // 31 does not exist in February, so the day drops to 29, as 2004 is a leap year.
    QCOMPARE(m_cal->selectedDate(), sd(2004, 2, 29));
    QCOMPARE(m_cal->headerText(), QStringLiteral("Sunday, February 29, 2004"));
    QCOMPARE(m_cal->store().scheduleMonth().month(), 2);
    // January of the year 100 is the earliest month: the back button leaves the selection as it
    // is.
    m_cal->selectDate(sd(100, 1, 5));
    QTest::mouseClick(prev, Qt::LeftButton);
    QCOMPARE(m_cal->selectedDate(), sd(100, 1, 5));
    // From March's month note the step back gives 29 February, a real day, and not February's
    // month note.
    m_cal->selectDate(sd(2004, 3, 32));
    QTest::mouseClick(prev, Qt::LeftButton);
    QCOMPARE(m_cal->selectedDate(), sd(2004, 2, 29));
}

void TestCalendarWindow::yearSpinner()
{
    openCalendar();
    // A leap day is chosen because it does not exist in the following year.
    m_cal->selectDate(sd(2004, 2, 29));
    auto *header = child<QLabel>("Label1");
    auto *spinner = child<QScrollBar>("VScroll1");
    QVERIFY(!spinner->isVisible());
    // A click on the date text itself shows nothing.
    QTest::mouseClick(header, Qt::LeftButton, {},
                      QPoint(header->width() / 2, header->height() / 2));
    QVERIFY(!spinner->isVisible());
    // A click right of the year shows the spinner over the header's right end.
    QTest::mouseClick(header, Qt::LeftButton, {},
                      QPoint(header->width() - 3, header->height() / 2));
    QVERIFY(spinner->isVisible());
    // right() is the last pixel column inside the spinner, so this says that it touches the button
    // without overlapping it.
    QCOMPARE(spinner->geometry().right(), child<QPushButton>("cNav_1")->x() - 1);
    // Its up arrow raises the year: 29 February 2004 becomes 28 February 2005.
    spinner->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(m_cal->selectedDate(), sd(2005, 2, 28));
    QCOMPARE(m_cal->headerText(), QStringLiteral("Monday, February 28, 2005"));
    QCOMPARE(m_cal->store().notesYear().year(), 2005);
    // A page step moves ten years, and adding to the scroll bar's value goes back in time: 2005
    // becomes 1995.
    spinner->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(m_cal->selectedDate().year, 1995);
    // A second click on the header hides it.
    QTest::mouseClick(header, Qt::LeftButton, {},
                      QPoint(header->width() - 3, header->height() / 2));
    QVERIFY(!spinner->isVisible());
}

void TestCalendarWindow::dateBox()
{
    openCalendar();
    m_cal->selectDate(sd(2004, 1, 20));
    auto *header = child<QLabel>("Label1");
    auto *box = child<QLineEdit>("Text1");
    // Double-clicking the header replaces it with an edit box holding the date, in the same place.
    QTest::mouseDClick(header, Qt::LeftButton, {}, header->rect().center());
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), QStringLiteral("Tuesday, January 20, 2004"));
    QCOMPARE(box->geometry().left(), header->geometry().left());
    // Well formed but not a real date: the box closes, one message appears and the selection
    // stays.
    box->setText(QStringLiteral("February 31, 2004"));
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(!box->isVisible());
    QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("invalid date")});
    QCOMPARE(m_cal->selectedDate(), sd(2004, 1, 20));

    QTest::mouseDClick(header, Qt::LeftButton, {}, header->rect().center());
    // Read as month, day, year: 5 March, not 3 May.
    box->setText(QStringLiteral("3/5/2004"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(m_cal->selectedDate(), sd(2004, 3, 5));
    QCOMPARE(m_cal->headerText(), QStringLiteral("Friday, March 5, 2004"));
    // A typed date in another month switches the stored month like any other navigation.
    QCOMPARE(m_cal->store().scheduleMonth().month(), 3);

    // Escape keeps the selection.
    QTest::mouseDClick(header, Qt::LeftButton, {}, header->rect().center());
    box->setText(QStringLiteral("4/1/2004"));
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(!box->isVisible());
    QCOMPARE(m_cal->selectedDate(), sd(2004, 3, 5));
    // Still the one message from the invalid date; neither the valid entry nor Escape added
    // another.
    QCOMPARE(m_prompter.texts().size(), 1);
}

void TestCalendarWindow::monthYearHeaderKeepsItsText()
{
    openCalendar();
    m_cal->applyHeaderFormat(MonthYearFormat);
    // The setting's value is not the number in the menu item's name: the month-and-year format is
    // stored as 3, and its item is mnuDPF2.
    QCOMPARE(AppSettings().display.dateHeaderFormat, qint16(3));
    QCOMPARE(m_cal->headerText(), QStringLiteral("January 2004"));
    QVERIFY(m_cal->action(QStringLiteral("mnuDPF2"))->isChecked());
    // The selection moves to the 30th, but a text without a day has nothing to change.
    QTest::keyClick(m_cal->grid(), Qt::Key_Left);
    QCOMPARE(m_cal->selectedDate(), sd(2004, 1, 30));
    QCOMPARE(m_cal->headerText(), QStringLiteral("January 2004"));
    m_cal->action(QStringLiteral("mnuDPF1"))->trigger();
    QCOMPARE(m_cal->headerText(), QStringLiteral("1/30/2004"));
    QCOMPARE(AppSettings().display.dateHeaderFormat, qint16(1));
}

// Mini mode follows from the window's size alone. It takes away the menu bar, the weekday bar and
// the status panes, and swaps a long date header for month and year.
void TestCalendarWindow::miniModeAndHeaderFormat()
{
    openCalendar();
    QVERIFY(!m_cal->isMiniMode());
    QVERIFY(m_cal->menuBar()->isVisible());
    const QSize screen = m_cal->screen()->geometry().size();
    // Narrower than a third of the screen (but taller than a third): mini mode.
    m_cal->resize(screen.width() / 3 - 20, screen.height() / 2);
    // The mode changes while the resize is being handled, so the result is waited for.
    QTRY_VERIFY(m_cal->isMiniMode());
    QVERIFY(!m_cal->menuBar()->isVisible());
    QCOMPARE(m_cal->headerText(), QStringLiteral("January 2004"));
    // Just the displayed header changes. The stored format stays 0, which is how the long date can
    // come back later.
    QCOMPARE(AppSettings().display.dateHeaderFormat, qint16(0));
    QVERIFY(!child<QLabel>("Label2_0")->isVisible());
    QCOMPARE(m_cal->grid()->geometry().barH, 0);
    QCOMPARE(m_cal->grid()->y(), 20);
    QVERIFY(!m_cal->action(QStringLiteral("mnuDPF3"))->isVisible());
    m_cal->resize(760, 560);
    QTRY_VERIFY(!m_cal->isMiniMode());
    QVERIFY(m_cal->menuBar()->isVisible());
    QCOMPARE(m_cal->headerText(), QStringLiteral("Saturday, January 31, 2004"));
    QVERIFY(m_cal->action(QStringLiteral("mnuDPF3"))->isVisible());

    // Only "Long Date" is switched: a short date stays as it is.
    m_cal->applyHeaderFormat(ShortDateFormat);
    // This time the window is wide but lower than a third of the screen, which shows that either
    // dimension is enough.
    m_cal->resize(760, screen.height() / 3 - 40);
    QTRY_VERIFY(m_cal->isMiniMode());
    QCOMPARE(m_cal->headerText(), QStringLiteral("1/31/2004"));
    m_cal->resize(760, 560);
    QTRY_VERIFY(!m_cal->isMiniMode());
    QCOMPARE(m_cal->headerText(), QStringLiteral("1/31/2004"));
}

// Compares the layout with its exact pixel formulas, with and without the status bar.
void TestCalendarWindow::statusBarReserve()
{
    openCalendar();
    QWidget *client = m_cal->centralWidget();
    auto *header = child<QLabel>("Label1");
    auto *status = child<QLabel>("Label2_1");
    auto *clock = child<QLabel>("Label2_0");
    const int formH = client->height();
    QVERIFY(status->isVisible() && clock->isVisible());
    // Integer arithmetic, multiplied before halving: a header at y = 5 gives 5 * 3 / 2 = 7, plus
    // its height.
    QCOMPARE(m_cal->grid()->y(), header->y() * 3 / 2 + header->height());
    // For a client height of 500, a header of 20 and a status pane of 16, the grid gets 500 - 46 -
    // 2 = 452.
    QCOMPARE(m_cal->grid()->height(), formH - (header->height() + status->height() + 10) - 2);
    QCOMPARE(m_cal->grid()->width(), client->width() - 4);
    QCOMPARE(clock->geometry(), QRect(8, formH - clock->height() - 1, 73, clock->height()));
    // The clock takes 73 pixels from x = 8, and the status pane follows after a gap of 3, at 84.
    // Its width is the client's less 86, so it ends 2 pixels before the right edge.
    QCOMPARE(status->x(), 8 + 73 + 3);
    QCOMPARE(status->width(), client->width() - (8 + 73 + 5));
    QVERIFY(!clock->text().isEmpty());

    m_cal->action(QStringLiteral("mnuViewStat"))->trigger();
    QVERIFY(!AppSettings().interface.showStatusBar);
    QVERIFY(!m_cal->action(QStringLiteral("mnuViewStat"))->isChecked());
    // The height is read again from the client area, as the stored formH belongs to the layout
    // with the status bar.
    QCOMPARE(m_cal->grid()->height(), client->height() - 32 + 2);
    QVERIFY(!status->isVisible() && !clock->isVisible());
}

void TestCalendarWindow::monthSwitchSavesAndLoads()
{
    openCalendar();
    const QString file = sessionState().dataDir + NotesYearFileName(2004);
    m_cal->store().setNoteEntry(1, 15, QStringLiteral("dentist"));
    // Setting an entry changes memory alone; writing waits for a change of month or for closing.
    QVERIFY(!QFileInfo::exists(file));
    // Leaving January saves the year file, although February belongs to the same year.
    QTest::mouseClick(child<QPushButton>("cNav_1"), Qt::LeftButton);
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(m_cal->selectedDate(), sd(2004, 2, 29));
    // The next year: the year's file was written, the new one loaded empty.
    m_cal->selectDate(sd(2005, 6, 1));
    QCOMPARE(m_cal->store().notesYear().year(), 2005);
    // The entry is now read back from the file, since the year 2005 took its place in the store in
    // between.
    m_cal->selectDate(sd(2004, 1, 3));
    QCOMPARE(m_cal->store().notesYear().entry(1, 15), QStringLiteral("dentist"));
    // Moving inside the month switches nothing.
    m_cal->store().setNoteEntry(1, 16, QStringLiteral("unsaved"));
    // Moves from the 3rd to the 4th. The month stays the same, so the new text must not be in the
    // file yet.
    QTest::keyClick(m_cal->grid(), Qt::Key_Right);
    QVERIFY(!test::readFile(file).contains("unsaved"));
}

void TestCalendarWindow::hoverAndStatusCheck()
{
    // Named before the calendar opens, so that the menu item can be checked for this text.
    AppSettings().statusLabels[1].name = QStringLiteral("Important");
    openCalendar();
    m_cal->selectDate(sd(2004, 1, 14));
    // One day's notes are a single string joined by a separator. A note may start with a label
    // mark: the second one carries <C1>, the first and third none.
    m_cal->store().setNoteEntry(1, 15, "first" + test::NotesSep + "<C1>second" + test::NotesSep + "third");
    // Painting records where each note is drawn, so the positions read next are current only after
    // a repaint.
    m_cal->grid()->fullRepaint();
    // Indexed by day and then by note, both counted from 1. A y above zero, checked next, means
    // that the note was drawn.
    const NotePosition second = m_cal->grid()->notePositions().entries[15][2];
    QVERIFY(second.y > 0);
    // Ten pixels into the cell and halfway down the note's line, to hit the second note and
    // neither of its neighbours.
    const QPoint over(cellOrigin(15).x() + 10, second.y + second.height / 2);
    QTest::mouseMove(m_cal->grid(), over);
    QTRY_COMPARE(m_cal->hoveredNote(), 2);
    QCOMPARE(m_cal->hoveredDay(), 15);
    QCOMPARE(m_cal->selection()->noteToShow(), 2);
    QCOMPARE(m_cal->grid()->cursor().shape(), Qt::UpArrowCursor);
    // A right click there selects the day and checks the second note's label.
    QTest::mousePress(m_cal->grid(), Qt::RightButton, {}, over);
    QCOMPARE(m_cal->selectedDate(), sd(2004, 1, 15));
    // The menu is waited for because it can appear after the mouse press has returned.
    QTRY_VERIFY(m_cal->popupMenu()->isVisible());
    QVERIFY(m_cal->action(QStringLiteral("mnuStat1"))->isChecked());
    QCOMPARE(m_cal->action(QStringLiteral("mnuStat1"))->text(), QStringLiteral("Important"));
    QVERIFY(m_cal->popupMenu()
                ->findChild<QMenu *>(QStringLiteral("mnuStat"))
                ->menuAction()
                ->isVisible());
    // Choosing "Priority" marks the hovered second note only.
    m_cal->action(QStringLiteral("mnuStat2"))->trigger();
    QCOMPARE(m_cal->store().notesYear().entry(1, 15), "first" + test::NotesSep + "<C2>second" + test::NotesSep + "third");
    m_cal->popupMenu()->close();
    // Over the day number: the first note counts.
    const QPoint number = cellOrigin(15) + QPoint(4, 4);
    // The pointer has to leave the second note first, or the menu would still refer to it.
    QTest::mouseMove(m_cal->grid(), number);
    QTest::mousePress(m_cal->grid(), Qt::RightButton, {}, number);
    QTRY_VERIFY(m_cal->popupMenu()->isVisible());
    // The first note has no mark, which is a state of its own and has its own item, apart from
    // label 0.
    QVERIFY(m_cal->action(QStringLiteral("mnuStatX"))->isChecked());
    // Choosing label 0 writes <C0> in front of the note; it does not leave the note unmarked.
    m_cal->action(QStringLiteral("mnuStat0"))->trigger();
    QCOMPARE(m_cal->store().notesYear().entry(1, 15),
             "<C0>first" + test::NotesSep + "<C2>second" + test::NotesSep + "third");
    m_cal->popupMenu()->close();
    // A day without notes has no status submenu.
    QTest::mousePress(m_cal->grid(), Qt::RightButton, {}, cellCentre(20));
    QTRY_VERIFY(m_cal->popupMenu()->isVisible());
    QVERIFY(!m_cal->popupMenu()
                 ->findChild<QMenu *>(QStringLiteral("mnuStat"))
                 ->menuAction()
                 ->isVisible());
    m_cal->popupMenu()->close();
}

void TestCalendarWindow::doubleClicksOpenEditors()
{
    openCalendar();
    // The items are enabled because the test's base has connected the editors.
    QVERIFY(m_cal->action(QStringLiteral("mnuWNotes"))->isEnabled());
    QVERIFY(m_cal->action(QStringLiteral("mnuWAudio"))->isEnabled());
    ScheduleSlot slot;
    slot.text = QStringLiteral("meeting");
    m_cal->store().setScheduleSlot(15, 9, 0, slot);
    m_cal->grid()->fullRepaint();
    const PaintMetrics &m = m_cal->grid()->metrics();
    // The points below aim at the middle of the second indicator from the right of a cell. With a
    // cell of 100 pixels and indicators of 10, that is 100 - 20 - 4 + 5 = 81 from the cell's left
    // edge.
    const int cellW = m_cal->grid()->geometry().cellW;
    // Searches at each call, so the editor is found once it has been opened.
    auto schedule = [&] { return m_cal->findChild<ScheduleEditor *>(QStringLiteral("frmSched")); };
    // The schedule indicator of a day with a schedule opens the schedule
    // editor whatever dcAction says.
    const QPoint schedIcon =
        cellOrigin(15) + QPoint(cellW - 2 * m.indicatorW - 4 + m.indicatorW / 2, 4);
    QTest::mouseMove(m_cal->grid(), schedIcon);
    QTest::mouseClick(m_cal->grid(), Qt::LeftButton, {}, schedIcon);
    QTest::mouseDClick(m_cal->grid(), Qt::LeftButton, {}, schedIcon);
    QVERIFY(schedule() && schedule()->isVisible());
    QCOMPARE(schedule()->selectedDate(), sd(2004, 1, 15));
    QVERIFY(m_cal->scheduleWindowOpen());
    // The icon takes the double-click for itself; the editor from the settings does not open as
    // well.
    QVERIFY(!m_editors->notesEditor());
    // The same place on a day without schedule: the dcAction editor (notes).
    const QPoint plain =
        cellOrigin(16) + QPoint(cellW - 2 * m.indicatorW - 4 + m.indicatorW / 2, 4);
    QTest::mouseMove(m_cal->grid(), plain);
    QTest::mouseClick(m_cal->grid(), Qt::LeftButton, {}, plain);
    QTest::mouseDClick(m_cal->grid(), Qt::LeftButton, {}, plain);
    QVERIFY(m_editors->notesEditor() && m_editors->notesEditor()->isVisible());
    QCOMPARE(m_editors->notesEditor()->shownDate(), sd(2004, 1, 16));
    // Selecting the day with a schedule refreshes the open schedule editor.
    QTest::keyClick(m_cal->grid(), Qt::Key_Left);
    // The schedule editor was left open during the detour to the 16th, and going back one day
    // brings the 15th into it.
    QCOMPARE(schedule()->selectedDate(), sd(2004, 1, 15));
    // Enter opens the dcAction editor too.
    AppSettings().actions.doubleClickOpens = 2;
    // The setting was changed to 2 while the window was open and takes effect at once, here as the
    // audio window.
    QTest::keyClick(m_cal->grid(), Qt::Key_Return);
    QVERIFY(m_editors->audioWindow() && m_editors->audioWindow()->isVisible());
    // Opened again from the Windows menu, the audio window starts afresh:
    // the one before closes, and the calendar's editors hold the new one.
    const QPointer<AudioNoteWindow> firstAudio = m_editors->audioWindow();
    m_cal->action(QStringLiteral("mnuWAudio"))->trigger();
    QVERIFY(m_editors->audioWindow() && m_editors->audioWindow() != firstAudio);
    QVERIFY(m_editors->isOpen(EditorKind::Audio));
    // The guarded pointer turns null when the old window is deleted, which may happen later in the
    // event loop.
    QTRY_VERIFY(!firstAudio);
    // Closing the calendar closes its editors.
    QPointer<ScheduleEditor> sched = schedule();
    // The editors may be deleted or just hidden by closing. Guarded pointers let the checks below
    // accept either without touching a deleted window.
    QPointer<NotesEditor> notes = m_editors->notesEditor();
    m_cal->close();
    QTRY_VERIFY(!sched || !sched->isVisible());
    QTRY_VERIFY(!notes || !notes->isVisible());
    QTRY_VERIFY(!m_editors->audioWindow() || !m_editors->audioWindow()->isVisible());
}

void TestCalendarWindow::doubleClickOnBlankCellTogglesMini()
{
    Settings &s = AppSettings();
    // The stored rectangle counts 15 units to a pixel: a width of 230 * 15 = 3450 must come back
    // as 230 pixels. It is set before the calendar opens.
    s.interface.miniRect.x = 30 * 15;
    s.interface.miniRect.y = 30 * 15;
    s.interface.miniRect.width = 230 * 15;
    s.interface.miniRect.height = 180 * 15;
    openCalendar();
    // January 2004 begins on a Thursday: row 0, column 0 is blank.
    const QPoint blank = cellCentre(1) - QPoint(4 * m_cal->grid()->geometry().cellW, 0);
    // The first is in column 4, counting from Sunday as 0, so four cell widths to the left of its
    // centre is column 0.
    QTest::mouseClick(m_cal->grid(), Qt::LeftButton, {}, blank);
    QTest::mouseDClick(m_cal->grid(), Qt::LeftButton, {}, blank);
    QTRY_VERIFY(m_cal->isMiniMode());
    QCOMPARE(m_cal->size(), QSize(230, 180));
    // A blank cell has no day, so the clicks leave the selection alone.
    QCOMPARE(m_cal->selectedDate(), sd(2004, 1, 31));
    // In mini mode there is no bar; January 2004's blank cell is still at column 0.
    const GridGeometry &g = m_cal->grid()->geometry();
    const QPoint miniBlank(g.cellW / 2, g.cellH / 2);
    QTest::mouseClick(m_cal->grid(), Qt::LeftButton, {}, miniBlank);
    QTest::mouseDClick(m_cal->grid(), Qt::LeftButton, {}, miniBlank);
    QTRY_VERIFY(!m_cal->isMiniMode());
}

void TestCalendarWindow::weekdayAlignment()
{
    openCalendar();
    QVERIFY(m_cal->action(QStringLiteral("mnuWDA_L"))->isChecked());
    // Keeps a picture of the grid before the change, to compare it by regions afterwards.
    const QImage left = m_cal->grid()->surfaceImage();
    m_cal->action(QStringLiteral("mnuWDA_R"))->trigger();
    QCOMPARE(AppSettings().display.weekdayAlignment, qint16(1));
    QVERIFY(m_cal->action(QStringLiteral("mnuWDA_R"))->isChecked());
    const QImage right = m_cal->grid()->surfaceImage();
    const int barH = m_cal->grid()->geometry().barH;
    // The bar itself must look different, while the strip of 50 pixels that starts 2 below it must
    // be the same: alignment concerns the weekday names and not the cells.
    QVERIFY(left.copy(0, 0, left.width(), barH) != right.copy(0, 0, right.width(), barH));
    QCOMPARE(left.copy(0, barH + 2, left.width(), 50), right.copy(0, barH + 2, right.width(), 50));
    // View > Weekdays takes the bar away.
    m_cal->action(QStringLiteral("mnuViewWD"))->trigger();
    QVERIFY(!AppSettings().interface.showWeekdayBar);
    QCOMPARE(m_cal->grid()->geometry().barH, 0);
}

void TestCalendarWindow::pressAndHoldStartsADrag()
{
    QList<int> dragged;
    openCalendar();
    // The window exists only after openCalendar(), so the connection cannot be made earlier.
    connect(m_cal, &CalendarWindow::dragStarted, this, [&](int day) { dragged << day; });
    m_cal->store().setNoteEntry(1, 15, QStringLiteral("note"));
    // Held without moving for 0.7 seconds: the day is dragged.
    QTest::mousePress(m_cal->grid(), Qt::LeftButton, {}, cellCentre(15));
    // The limit of two seconds leaves room beyond the hold time of 0.7 on a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(dragged, QList<int>{15}, 2000);
    QTest::mouseRelease(m_cal->grid(), Qt::LeftButton, {}, cellCentre(15));
    // Released early, or held on an empty day: nothing.
    QTest::mousePress(m_cal->grid(), Qt::LeftButton, {}, cellCentre(15));
    // Well under the hold time, so the release has to cancel the drag.
    QTest::qWait(200);
    QTest::mouseRelease(m_cal->grid(), Qt::LeftButton, {}, cellCentre(15));
    QTest::mousePress(m_cal->grid(), Qt::LeftButton, {}, cellCentre(16));
    // Longer than the hold time, so it is the lack of data on the 16th, and not an early release,
    // that prevents the drag.
    QTest::qWait(1000);
    QTest::mouseRelease(m_cal->grid(), Qt::LeftButton, {}, cellCentre(16));
    QCOMPARE(dragged, QList<int>{15});
    // Pressing still selects the day, even where there is nothing to drag.
    QCOMPARE(m_cal->selectedDate(), sd(2004, 1, 16));
}

void TestCalendarWindow::fileErrorsAreShownWithThePath()
{
    // A year whose file cannot be read is reported with its path, and the
    // unreadable file is not written over when the year is left.
    const QString blocked = sessionState().dataDir + NotesYearFileName(2005);
    // A directory with the file's name cannot be read as a file, whatever rights the test runs
    // with.
    QVERIFY(QDir().mkpath(blocked));
    openCalendar();
    m_cal->selectDate(sd(2005, 3, 1));
    // One message for one failed file, and it must name the full path.
    QCOMPARE(m_prompter.texts().size(), 1);
    QVERIFY2(m_prompter.texts().first().contains(blocked), qPrintable(m_prompter.texts().first()));
    m_cal->store().setNoteEntry(3, 2, QStringLiteral("typed into an unreadable year"));
    // Leaving the year would normally save it. The failed load has to prevent that, and the
    // directory must still be there afterwards.
    m_cal->selectDate(sd(2004, 3, 1));
    QVERIFY(QFileInfo(blocked).isDir());
}

void TestCalendarWindow::midnightSelectsTheNewDay()
{
    m_clock.set(QDateTime(QDate(2004, 1, 31), QTime(23, 59, 58)));
    openCalendar();
    // Selects a day other than today, to show that midnight moves the selection to the new day
    // from anywhere.
    m_cal->selectDate(sd(2004, 1, 20));
    m_clock.set(QDateTime(QDate(2004, 2, 1), QTime(0, 0, 1)));
    // The window notices the change by itself as time passes, so both the selection and the clock
    // text are waited for.
    QTRY_COMPARE(m_cal->selectedDate(), sd(2004, 2, 1));
    QCOMPARE(m_cal->store().scheduleMonth().month(), 2);
    QTRY_COMPARE(child<QLabel>("Label2_0")->text(), QStringLiteral("12:00:01 AM"));
}

void TestCalendarWindow::optionsDialogsRepaintTheGrid()
{
    openCalendar();
    m_cal->store().setNoteEntry(1, 15, QStringLiteral("<C1>marked"));
    const GridGeometry &g = m_cal->grid()->geometry();
    // Five pixels in from the cell's lower right corner, away from the note's text, where the
    // label's back colour shows.
    const QPoint inside = cellOrigin(15) + QPoint(g.cellW - 5, g.cellH - 5);
    // The label window changes a label's back colour while it is open; OK keeps it.
    QTimer::singleShot(0, this, [] {
        // Triggering the menu item does not return until the dialog closes, so the dialog is
        // handled by a timer set beforehand that fires inside the dialog's own loop.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog && dialog->objectName() == QLatin1String("frmLabel"));
        // The colour is stored with red in the lowest byte: 0x00FFFF is blue 00, green FF, red FF,
        // which the check below sees as (255, 255, 0).
        AppSettings().statusLabels[1].background = 0x00FFFF; // yellow
        dialog->accept();
    });
    m_cal->action(QStringLiteral("mnuLabels"))->trigger();
    QCOMPARE(m_cal->grid()->surfaceImage().pixelColor(inside), QColor(255, 255, 0));
    // The holidays dialog opens over the calendar.
    bool shown = false;
    QTimer::singleShot(0, this, [&shown] {
        QWidget *dialog = QApplication::activeModalWidget();
        shown = dialog && dialog->objectName() == QLatin1String("frmHoliday");
        // Closes whatever dialog has appeared, even a wrong one, because the menu action waits for
        // it; the flag carries the verdict out of the timer.
        if (dialog)
            dialog->close();
    });
    m_cal->action(QStringLiteral("Holidays"))->trigger();
    QVERIFY(shown);
}

void TestCalendarWindow::menuItemsFollowTheirFeatures()
{
    // Without the application's wiring no editor can open.
    {
        // A window made directly, without the connections that openCalendar() brings. Items for
        // editors must stay disabled rather than do nothing when chosen.
        CalendarWindow bare;
        QVERIFY(!bare.action(QStringLiteral("mnuWNotes"))->isEnabled());
        QVERIFY(!bare.action(QStringLiteral("mnuSound"))->isEnabled());
    }
    openCalendar();
    // Passing the name to QVERIFY2 tells which item of the list failed.
    for (const char *name : {"mnuWNotes", "mnuWSched", "mnuWAudio", "mnuSound", "mnuLabels",
                             "Holidays", "mnuFSave", "mnuFExit", "mnuFImport", "mnuFExport1",
                             "mnuFExportW", "mnuFPaper", "mnuFPaperC", "mnuFPrn", "mnuFPrnMore", "mnuFPrnSet",
                             "mnuSFind", "mnuSDate", "mnuDPFind", "mnuTOD", "mnuHAbout", "mnuEDupe",
                             "mnuERangeDel", "mnuDPFormat", "mnuWDF", "mnuPrefD", "mnuPrefA"})
        QVERIFY2(m_cal->action(QLatin1String(name))->isEnabled(), name);
    // The popup's Duplicate waits for a day with data to be pressed.
    QVERIFY(!m_cal->action(QStringLiteral("mnuPDupe"))->isEnabled());

    // A feature is one connect and setAvailable; each of its items reaches it.
    CalendarActions *actions = m_cal->actions();
    // Counts requests arriving by three routes: the menu item, the header popup's item and Ctrl+G.
    // All must end in the same signal.
    int findDate = 0;
    connect(actions, &CalendarActions::findDateRequested, this, [&] { ++findDate; });
    actions->setAvailable(CalendarFeature::FindDate);
    QVERIFY(m_cal->action(QStringLiteral("mnuSDate"))->isEnabled());
    m_cal->action(QStringLiteral("mnuSDate"))->trigger();
    m_cal->action(QStringLiteral("mnuDPFind"))->trigger();
    QTest::keyClick(m_cal->grid(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(findDate, 3);

    // Day-data items follow the pressed day as well as their feature; Paste
    // waits for a copy.
    for (const char *name : {"mnuECopy", "mnuEDelete", "mnuEPaste", "mnuPPaste"})
        QVERIFY2(!m_cal->action(QLatin1String(name))->isEnabled(), name);
    // The note is stored before the click, because pressing the day is what updates the items.
    m_cal->store().setNoteEntry(1, 15, QStringLiteral("note"));
    QTest::mouseClick(m_cal->grid(), Qt::LeftButton, {}, cellCentre(15));
    QVERIFY(m_cal->action(QStringLiteral("mnuECopy"))->isEnabled());
    QVERIFY(m_cal->action(QStringLiteral("mnuPCopy"))->isEnabled());
    QVERIFY(m_cal->action(QStringLiteral("mnuPDelete"))->isEnabled());
    QVERIFY(m_cal->action(QStringLiteral("mnuPDupe"))->isEnabled());
    // The day has data, but nothing has been copied yet, so there is nothing to paste.
    QVERIFY(!m_cal->action(QStringLiteral("mnuEPaste"))->isEnabled());
    QTest::mouseClick(m_cal->grid(), Qt::LeftButton, {}, cellCentre(16));
    // The 16th is empty, so items that need a day's data are disabled again.
    QVERIFY(!m_cal->action(QStringLiteral("mnuECopy"))->isEnabled());
    QVERIFY(!m_cal->action(QStringLiteral("mnuPDupe"))->isEnabled());
    // The Edit menu's Duplicate does not depend on the pressed day, unlike the one in the popup.
    QVERIFY(m_cal->action(QStringLiteral("mnuEDupe"))->isEnabled());
}

namespace {
// Makes window the active one, as a click on it would.
bool activate(QWidget *window)
{
    // Activation takes effect through the event loop. The result is false if the window has not
    // become active within the default waiting time.
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

} // namespace

// Guards against text being stored under the wrong day: the open editor must follow the selection
// to another day and to the month note.
void TestCalendarWindow::scheduleEditorFollowsTheSelection()
{
    openCalendar();
    ScheduleSlot meeting;
    meeting.text = QStringLiteral("meeting");
    m_cal->store().setScheduleSlot(15, 9, 0, meeting);
    QTest::mouseClick(m_cal->grid(), Qt::LeftButton, {}, cellCentre(15));
    m_cal->action(QStringLiteral("mnuWSched"))->trigger();
    ScheduleEditor *sched = m_editors->scheduleEditor();
    QVERIFY(sched && QTest::qWaitForWindowExposed(sched));
    QCOMPARE(sched->windowTitle(), ScheduleEditor::captionFor(sd(2004, 1, 15)));
    auto *edit = sched->findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    QVERIFY(edit);

    // A day without a schedule: the window follows once it is activated, and
    // what is typed lands on the day its caption shows.
    QVERIFY(activate(m_cal));
    // The editor is still open on the 15th while the calendar moves to the 20th.
    QTest::mouseClick(m_cal->grid(), Qt::LeftButton, {}, cellCentre(20));
    QCOMPARE(m_cal->selectedDate(), sd(2004, 1, 20));
    QVERIFY(activate(sched));
    QTRY_COMPARE(sched->windowTitle(), ScheduleEditor::captionFor(sd(2004, 1, 20)));
    QTRY_VERIFY(edit->isVisible());
    // Hour and slot are taken from the editor, so the check does not depend on where it happens to
    // open.
    const int hour = sched->currentEditHour();
    const int slot = sched->editSlot();
    edit->setFocus();
    // Moves behind any text already in the box, so the typed word forms the end of the field.
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, "lunch");
    // The selection stays within January from here on, so this reference goes on showing the same
    // month.
    const ScheduleMonth &month = m_cal->store().scheduleMonth();
    QCOMPARE(month.field(20, hour, slot, 1), QStringLiteral("lunch"));
    QCOMPARE(month.field(15, 9, 0, 1), QStringLiteral("meeting"));
    // The same hour and slot on the previous day must not have received the text.
    QVERIFY(!month.field(15, hour, slot, 1).endsWith(QStringLiteral("lunch")));

    // The month note: "Invalid Schedule Date", and typing stores nothing.
    QVERIFY(activate(m_cal));
    m_cal->selectDate(sd(2004, 1, 32));
    QVERIFY(activate(sched));
    QTRY_COMPARE(sched->windowTitle(), QStringLiteral("Invalid Schedule Date"));
    QVERIFY(!edit->isVisible());
    // The box is hidden, so the key goes to the window itself. Neither the last real day nor day
    // 32 may take it.
    QTest::keyClicks(sched, "x");
    QCOMPARE(month.field(20, hour, slot, 1), QStringLiteral("lunch"));
    QCOMPARE(month.field(32, hour, slot, 1), QString());
}

void TestCalendarWindow::scheduleEditorOpensAtOpenSchedHour()
{
    // A set hour, opened from the Windows menu.
    AppSettings().interface.scheduleOpenHour = 14;
    openCalendar();
    m_cal->selectDate(sd(2004, 1, 15));
    m_cal->action(QStringLiteral("mnuWSched"))->trigger();
    QPointer<ScheduleEditor> sched = m_editors->scheduleEditor();
    QVERIFY(sched && QTest::qWaitForWindowExposed(sched));
    // The hour is set as the window settles after opening, so it is waited for.
    QTRY_COMPARE(sched->cursor().hour, 14);
    QCOMPARE(sched->currentEditHour(), 14);
    QTRY_VERIFY(sched->findChild<QPlainTextEdit *>(QStringLiteral("Text1"))->isVisible());
    sched->close();
    // The editor must be gone before the second part, which is about the hour at which a newly
    // opened one starts.
    QTRY_VERIFY(!sched);

    // 0: the clock's hour (10 am), opened by a double-click on the schedule icon.
    AppSettings().interface.scheduleOpenHour = 0;
    ScheduleSlot meeting;
    meeting.text = QStringLiteral("meeting");
    m_cal->store().setScheduleSlot(16, 9, 0, meeting);
    m_cal->grid()->fullRepaint();
    const PaintMetrics &m = m_cal->grid()->metrics();
    const int cellW = m_cal->grid()->geometry().cellW;
    const QPoint icon = cellOrigin(16) + QPoint(cellW - 2 * m.indicatorW - 4 + m.indicatorW / 2, 4);
    QTest::mouseMove(m_cal->grid(), icon);
    QTest::mouseClick(m_cal->grid(), Qt::LeftButton, {}, icon);
    QTest::mouseDClick(m_cal->grid(), Qt::LeftButton, {}, icon);
    sched = m_editors->scheduleEditor();
    QVERIFY(sched && QTest::qWaitForWindowExposed(sched));
    // Ten comes from the fixed clock. The meeting is at nine, so opening at the day's first entry
    // would be noticed.
    QTRY_COMPARE(sched->cursor().hour, 10);
    QTRY_VERIFY(sched->findChild<QPlainTextEdit *>(QStringLiteral("Text1"))->isVisible());
}

// The two month buttons lie beside the date header and show the same text as the header itself.
void TestCalendarWindow::hoverShowsHelpTexts_data()
{
    const QString header = QStringLiteral(
        "Click to the right of the year to change years.  Double-click to enter a date "
        "directly.  Right-click for more options.");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::newRow("date header") << "Label1" << header;
    QTest::newRow("month back") << "cNav_0" << header;
    QTest::newRow("month forward") << "cNav_1" << header;
    QTest::newRow("clock pane") << "Label2_0" << "Current system time.";
    QTest::newRow("status pane") << "Label2_1" << "?Helpful? Information.";
}

void TestCalendarWindow::hoverShowsHelpTexts()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    openCalendar();
    auto *target = m_cal->findChild<QWidget *>(control);
    QVERIFY(target && target->isVisible());
    // The label that receives help texts is registered globally, so an open calendar has to have
    // set it.
    QLabel *pane = StatusTextLabel();
    QVERIFY(pane);
    // A known text first, so the check cannot pass on a text that was there already.
    pane->setText(QStringLiteral("before"));
    // The first move and the next: neither may fall through to the window
    // background, which clears the text.
    QTest::mouseMove(target, target->rect().center());
    QTRY_COMPARE(pane->text(), text);
    // The second position is one pixel away: a real move, but still inside the control.
    QTest::mouseMove(target, target->rect().center() + QPoint(1, 0));
    QCOMPARE(pane->text(), text);
}

void TestCalendarWindow::alarmWindowReturnsToItsMessageLayout()
{
    // Ten seconds before the alarm, so it is not yet due when the calendar opens.
    m_clock.set(QDateTime(QDate(2004, 1, 31), QTime(9, 59, 50)));
    openCalendar();
    ScheduleSlot standup;
    standup.alarm = QStringLiteral("T");
    standup.message = QStringLiteral("Standup");
    m_cal->store().setScheduleSlot(31, 10, 0, standup);
    QVERIFY(m_cal->store().saveScheduleMonth());
    auto *alerts = m_cal->findChild<AlarmAlerts *>(QStringLiteral("AlarmAlerts"));
    QVERIFY(alerts);

    // The window runs its own loop: it is driven from inside it.
    QList<int> heights; // message layout, with the panel, after Cancel
    bool messageBack = false;
    connect(alerts, &AlarmAlerts::alertShown, this, [&](AlarmAlertWindow *d) {
        // The delay gives the window time to lay itself out. With d as the context, the function
        // is dropped if the window is deleted before then.
        QTimer::singleShot(100, d, [&, d] {
            auto button = [d](const char *name) { return d->findChild<QPushButton *>(QLatin1String(name)); };
            heights << d->height();
            button("Command1_2")->click(); // Reschedule
            // Lets the change of layout finish, as the height is measured straight afterwards.
            QCoreApplication::processEvents();
            heights << d->height();
            button("Command2_1")->click(); // Cancel
            QCoreApplication::processEvents();
            heights << d->height();
            messageBack = d->findChild<QLabel *>(QStringLiteral("lblMsg"))->isVisible();
            button("Command1_0")->click(); // Ignore
        });
    });
    // Jumps one second past ten, which makes the alarm due at the next check of the clock.
    m_clock.set(QDateTime(QDate(2004, 1, 31), QTime(10, 0, 1)));
    // The steps run inside the alert's own loop, so by the time this sees three heights the window
    // has been dismissed and messageBack is set.
    QTRY_COMPARE(heights.size(), 3);
    QVERIFY2(heights[1] > heights[0], "the panel did not open");
    // Cancel must restore the exact height, not merely hide the panel.
    QCOMPARE(heights[2], heights[0]);
    QVERIFY(messageBack);
}

void TestCalendarWindow::labelFontNotInstalledIsShown()
{
    const QString missing = QStringLiteral("Tellaro Missing Face");
    // The test has a meaning only if no font of this name is installed, so that is checked first.
    QVERIFY(!QFontDatabase::families().contains(missing));
    AppSettings().statusLabels[0].fontName = missing;
    AppSettings().statusLabels[1].fontName = QStringLiteral("Liberation Sans");
    openCalendar();
    QString first, preview, second, afterReturn;
    int missingRows = 0;
    QTimer::singleShot(100, this, [&] {
        // Runs while the dialog is open and gathers values in the variables above; they are
        // compared once the dialog has closed.
        auto *dialog = qobject_cast<StatusLabelsDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *fonts = dialog->findChild<QComboBox *>(QStringLiteral("Combo2"));
        first = fonts->currentText();
        preview = dialog->findChild<QLabel *>(QStringLiteral("Label1"))->font().family();
        // Goes to another label and back, to see whether the missing name survives the change and
        // is not added to the list a second time.
        dialog->selectLabel(1);
        second = fonts->currentText();
        dialog->selectLabel(0);
        afterReturn = fonts->currentText();
        // Adds 1 for each row with the missing name, so the total shows whether it is listed once.
        for (int i = 0; i < fonts->count(); ++i)
            missingRows += fonts->itemText(i) == missing;
        dialog->reject();
    });
    m_cal->action(QStringLiteral("mnuLabels"))->trigger();
    QCOMPARE(first, missing);
    QCOMPARE(preview, missing); // the system draws it with its stand-in
    // Liberation Sans may be absent from the machine, and this comparison is skipped in that case.
    if (QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
        QCOMPARE(second, QStringLiteral("Liberation Sans"));
    QCOMPARE(afterReturn, missing);
    QCOMPARE(missingRows, 1);
}

// Keys and modifiers are stored as plain integers and turned back into Qt's types in the test.
void TestCalendarWindow::modifiedKeysNeverTypeIntoNotes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Alt+W") << int(Qt::Key_W) << int(Qt::AltModifier);
    QTest::newRow("Alt+Shift+S") << int(Qt::Key_S) << int(Qt::AltModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+Alt+Q") << int(Qt::Key_Q) << int(Qt::AltModifier | Qt::ControlModifier);
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
    QTest::newRow("Alt+1") << int(Qt::Key_1) << int(Qt::AltModifier);
}

void TestCalendarWindow::modifiedKeysNeverTypeIntoNotes()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const auto k = Qt::Key(key);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    openCalendar();
    // The notes editor of today, opened from the Windows menu.
    m_cal->action(QStringLiteral("mnuWNotes"))->trigger();
    NotesEditor *notes = m_editors->notesEditor();
    QVERIFY(notes && QTest::qWaitForWindowExposed(notes));
    QVERIFY(activate(notes));
    auto *text = notes->findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    QTRY_VERIFY(text->hasFocus());
    QTest::keyClicks(text, "Today note");
    // With the cursor at the start, a key that slipped through would show in front, as in "wToday
    // note".
    text->moveCursor(QTextCursor::Start);
    QTest::keyClick(text, k, mods);
    // Typing a plain "!" at the end shows that the box still accepts text after the modified key,
    // so the result is not due to a dead or unfocused editor.
    QTest::keyClick(text, Qt::Key_End);
    QTest::keyClicks(text, "!");
    QCOMPARE(text->toPlainText(), QStringLiteral("Today note!"));
    // The editor writes each change on to the store, so the stored entry has to match as well.
    QCOMPARE(m_cal->store().notesYear().entry(1, 31), QStringLiteral("Today note!"));
    notes->close();

    // The schedule editor's text box, opened from the Windows menu.
    AppSettings().interface.scheduleOpenHour = 14;
    // The opening hour was just set to 14, so the typed text is expected on the 31st at that hour.
    m_cal->action(QStringLiteral("mnuWSched"))->trigger();
    ScheduleEditor *sched = m_editors->scheduleEditor();
    QVERIFY(sched && QTest::qWaitForWindowExposed(sched));
    QVERIFY(activate(sched));
    auto *edit = sched->findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    QTRY_VERIFY(edit->isVisible());
    edit->setFocus();
    QTest::keyClicks(edit, "lunch");
    // The cursor is at the end here, so a stray character would follow "lunch" in the stored
    // field.
    QTest::keyClick(edit, k, mods);
    QCOMPARE(m_cal->store().scheduleMonth().field(31, 14, sched->editSlot(), 1),
             QStringLiteral("lunch"));
}

TELLARO_GUI_TEST_MAIN(TestCalendarWindow)
#include "tst_calendarwindow.moc"
