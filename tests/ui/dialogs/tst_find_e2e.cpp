#include "core/calendar/alarmservice.h"
#include "../../core/operations/searchfixture.h"
#include "calendartest.h"
#include "scriptedprompter.h"
#include "modaldialog.h"
#include "testenv.h"

#include "app/application.h"
#include "app/editorwindows.h"
#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "core/platform/startuptexts.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "core/store/notesyear.h"
#include "ui/calendar/calendaractions.h"
#include "ui/calendar/calendareditors.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/dialogs/aboutdialog.h"
#include "ui/dialogs/datefinderwindow.h"
#include "ui/dialogs/findwindow.h"
#include "ui/dialogs/tipofthedaydialog.h"
#include "ui/editors/noteseditor.h"
#include "ui/editors/scheduleeditor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tellaro;

namespace {
template <typename T> T *TopLevel(const char *name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return qobject_cast<T *>(w);
    }
    return nullptr;
}

} // namespace

// The Search menu's windows as a user reaches them: keys and menus of the
// calendar window wired by the application, on a real X display.
class TestFindEndToEnd : public QObject, public test::CalendarTest
{
    Q_OBJECT

private:
    FixedClock m_clock{QDateTime(QDate(2004, 3, 20), QTime(10, 0))};
    test::ScriptedPrompter m_prompter;

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        Prompter::setInstance(&m_prompter);
        QVERIFY(test::WriteSearchFixture(dataDir()));
        resetSession();
        AppSettings().search.lastText = QString();
        openCalendar();
    }

    // The start-up tip shows over a calendar that has finished its start-up
    // (today's editors opened, start-up signalled) and waits for the user;
    // unticked, the next start shows none; closing the calendar closes it.
    void tipAtStartUp()
    {
        AppSettings().interface.showTips = true;
        AppSettings().interface.lastTip = 14;
        AppSettings().actions.openNotesAtStart = true;
        m_clock.set(QDateTime(QDate(2004, 3, 15), QTime(10, 0))); // a day with notes
        auto startCalendar = [] {
            auto *cal = new CalendarWindow;
            EditorWindows *editors = Application::wireCalendarWindow(cal);
            QSignalSpy started(cal, &CalendarWindow::startedUp);
            cal->resize(760, 560);
            cal->show();
            [&] { QVERIFY(QTest::qWaitForWindowExposed(cal)); }();
            [&] { QTRY_COMPARE(started.count(), 1); }();
            return std::pair{cal, editors};
        };
        auto [cal, editors] = startCalendar();
        QVERIFY(editors->isOpen(EditorKind::Notes));
        QPointer<TipOfTheDayDialog> tip = TopLevel<TipOfTheDayDialog>("frmTT");
        QVERIFY(tip);
        QCOMPARE(QApplication::activeModalWidget(), tip.data());
        QCOMPARE(tip->tipNumber(), 15);
        QTRY_COMPARE(QApplication::activeWindow(), tip.data());
        auto *show = tip->findChild<QCheckBox *>("chkShowTips");
        QVERIFY(show->isChecked());
        QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(6, show->height() / 2));
        QVERIFY(!AppSettings().interface.showTips);
        QTest::mouseClick(tip->findChild<QPushButton *>("cmdClose"), Qt::LeftButton);
        QTRY_VERIFY(tip.isNull());
        cal->close();
        delete cal;

        std::tie(cal, editors) = startCalendar();
        QVERIFY(!TopLevel<TipOfTheDayDialog>("frmTT"));
        QCOMPARE(AppSettings().interface.lastTip, 15);
        // A tip left open goes with the calendar.
        cal->actions()->action(QStringLiteral("mnuTOD"))->trigger();
        tip = TopLevel<TipOfTheDayDialog>("frmTT");
        QVERIFY(tip);
        cal->close();
        QTRY_VERIFY(tip.isNull() || !tip->isVisible());
        delete cal;
        AppSettings().actions.openNotesAtStart = false;
        AppSettings().interface.showTips = false;
        m_clock.set(QDateTime(QDate(2004, 3, 20), QTime(10, 0)));
        // The calendar saw its clock jump five days ahead, past the fixture's
        // 9:00 alarm of the 19th; that alarm is not what these tests are about.
        for (AlarmService *alarms : m_cal->findChildren<AlarmService *>())
            alarms->setLastCheck(QDateTime(QDate(2004, 3, 20), QTime(10, 0)));
    }

    void cleanupTestCase() { closeCalendar(); }

    void ctrlFTypeEnterAndGoTo()
    {
        m_cal->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_cal));
        QTest::keyClick(m_cal, Qt::Key_F, Qt::ControlModifier);
        FindWindow *find = nullptr;
        QTRY_VERIFY((find = TopLevel<FindWindow>("frmFind")));
        QVERIFY(QTest::qWaitForWindowActive(find));
        auto *phrase = find->findChild<QLineEdit *>("Text1");
        QTRY_VERIFY(phrase->hasFocus());
        QTest::keyClicks(phrase, QStringLiteral("dentist"));
        QTest::keyClick(phrase, Qt::Key_Return);
        auto *list = find->findChild<QListWidget *>("List1");
        QTRY_VERIFY(list->count() > 0);
        QCOMPARE(list->item(3)->text(), QStringLiteral("Notes, 3/15/2004"));

        // Go To: the calendar selects the date and the notes window shows the
        // second note, where the phrase is.
        list->setCurrentRow(3);
        QTest::mouseClick(find->findChild<QPushButton *>("cmdView_1"), Qt::LeftButton);
        QCOMPARE(m_cal->selectedDate(), (SelectedDate{2004, 3, 15}));
        QTRY_VERIFY(m_editors->notesEditor() && m_editors->notesEditor()->isVisible());
        QCOMPARE(m_editors->notesEditor()->shownDate(), (SelectedDate{2004, 3, 15}));
        QCOMPARE(m_editors->notesEditor()->currentIndex(), 1);

        // View of a schedule hour in another month: the calendar goes there,
        // and the schedule window opens on that day at that hour.
        const QList<QListWidgetItem *> later =
            list->findItems(QStringLiteral("Schedule, 1/1/2010 at 8 AM"), Qt::MatchExactly);
        QCOMPARE(later.size(), 1);
        const int row = list->row(later.first());
        QVERIFY(row >= 0);
        list->setCurrentRow(row);
        QTest::mouseClick(find->findChild<QPushButton *>("cmdView_0"), Qt::LeftButton);
        QCOMPARE(m_cal->selectedDate(), (SelectedDate{2010, 1, 1}));
        QTRY_VERIFY(m_editors->scheduleEditor() && m_editors->scheduleEditor()->isVisible());
        QCOMPARE(m_editors->scheduleEditor()->selectedDate(), (SelectedDate{2010, 1, 1}));
        QCOMPARE(m_editors->scheduleEditor()->cursor().hour, 8);
        find->close();
        m_editors->closeAll();
    }

    // Entries at a later quarter of an hour are found, listed with their
    // time, and View opens the schedule at their hour.
    void quarterHourEntriesFound()
    {
        m_cal->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_cal));
        QTest::keyClick(m_cal, Qt::Key_F, Qt::ControlModifier);
        FindWindow *find = nullptr;
        QTRY_VERIFY((find = TopLevel<FindWindow>("frmFind")));
        QVERIFY(QTest::qWaitForWindowActive(find));
        auto *phrase = find->findChild<QLineEdit *>("Text1");
        QTRY_VERIFY(phrase->hasFocus());
        // The last phrase comes back selected: what is typed replaces it.
        QCOMPARE(phrase->selectedText(), QStringLiteral("dentist"));
        QTest::keyClicks(phrase, QStringLiteral("late call"));
        QCOMPARE(phrase->text(), QStringLiteral("late call"));
        QTest::keyClick(phrase, Qt::Key_Return);
        auto *list = find->findChild<QListWidget *>("List1");
        QTRY_COMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Schedule, 3/19/2004 at 2:30 PM"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("Schedule, 3/19/2004 at 11:45 PM"));
        QCOMPARE(list->item(2)->text(), QStringLiteral("Schedule, 3/19/2004 at 12:15 AM"));
        list->setCurrentRow(1);
        QTest::mouseClick(find->findChild<QPushButton *>("cmdView_0"), Qt::LeftButton);
        QTRY_VERIFY(m_editors->scheduleEditor() && m_editors->scheduleEditor()->isVisible());
        QCOMPARE(m_editors->scheduleEditor()->selectedDate(), (SelectedDate{2004, 3, 19}));
        QCOMPARE(m_editors->scheduleEditor()->cursor().hour, 23);
        find->close();
        m_editors->closeAll();
    }

    // What is typed in the editor that View or Go To opened is stored at the
    // date found, whether or not the calendar holds its year or month, and
    // activating that editor does not move it back to the calendar's date.
    void editsLandOnTheFoundDate()
    {
        m_cal->selectDate(SelectedDate{2004, 3, 20});
        m_cal->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_cal));
        QTest::keyClick(m_cal, Qt::Key_F, Qt::ControlModifier);
        FindWindow *find = nullptr;
        QTRY_VERIFY((find = TopLevel<FindWindow>("frmFind")));
        find->findChild<QRadioButton *>("Option1_1")->click(); // all dates
        find->findChild<QLineEdit *>("Text1")->setText(QStringLiteral("dentist"));
        QVERIFY(find->startSearch());
        find->waitForSearch();
        auto *list = find->findChild<QListWidget *>("List1");
        auto open = [&](const char *line, const char *button) {
            const QList<QListWidgetItem *> items =
                list->findItems(QString::fromLatin1(line), Qt::MatchExactly);
            QVERIFY2(items.size() == 1, line);
            list->setCurrentItem(items.first());
            QTest::mouseClick(find->findChild<QPushButton *>(button), Qt::LeftButton);
        };
        auto typeInto = [](QWidget *editor, const char *text) {
            QVERIFY(QTest::qWaitForWindowExposed(editor));
            editor->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(editor));
            auto *edit = editor->findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
            QTRY_VERIFY(edit->isVisible());
            edit->setFocus();
            edit->moveCursor(QTextCursor::End);
            QTest::keyClicks(edit, text);
        };
        const CalendarStore &store = m_cal->store();

        // View in the year the calendar holds: the calendar stays on its date.
        open("Notes, 7/5/2004", "cmdView_0");
        QCOMPARE(m_cal->selectedDate(), (SelectedDate{2004, 3, 20}));
        typeInto(m_editors->notesEditor(), "!");
        QCOMPARE(m_editors->notesEditor()->shownDate(), (SelectedDate{2004, 7, 5}));
        QCOMPARE(store.notesYear().year(), 2004);
        QCOMPARE(SplitNotes(store.notesYear().entry(7, 5)).value(0), QStringLiteral("Dentist!"));
        QCOMPARE(store.notesYear().entry(3, 20), QString());

        // View in another year: the calendar goes there, so the edit has a home.
        open("Notes, 12/31/2003", "cmdView_0");
        typeInto(m_editors->notesEditor(), "?");
        QCOMPARE(store.notesYear().year(), 2003);
        QCOMPARE(store.notesYear().entry(12, 31), QStringLiteral("Dentist visit?"));

        // Schedules: View of a month the calendar does not hold, and Go To.
        open("Schedule, 3/15/2004 at 12 PM", "cmdView_0");
        ScheduleEditor *sched = m_editors->scheduleEditor();
        QTRY_VERIFY(sched && sched->isVisible());
        QCOMPARE(sched->cursor().hour, 12);
        typeInto(sched, "!");
        QCOMPARE(store.scheduleMonth().field(15, 12, 0, 1), QStringLiteral("Lunch dentist!"));
        open("Schedule, 3/17/2004 at 1 PM", "cmdView_1");
        QCOMPARE(m_cal->selectedDate(), (SelectedDate{2004, 3, 17}));
        QCOMPARE(sched->cursor().hour, 13);
        typeInto(sched, "?");
        QCOMPARE(store.scheduleMonth().field(17, 13, 0, 1), QStringLiteral("dentist?"));
        QCOMPARE(store.scheduleMonth().field(15, 12, 0, 1), QStringLiteral("Lunch dentist!"));
        find->close();
        m_editors->closeAll();
    }

    void dateFinderByKeysAndPopup()
    {
        m_cal->selectDate(SelectedDate{2004, 1, 31});
        m_cal->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_cal));
        QTest::keyClick(m_cal, Qt::Key_G, Qt::ControlModifier);
        DateFinderWindow *finder = nullptr;
        QTRY_VERIFY((finder = TopLevel<DateFinderWindow>("frmTime")));
        finder->findChild<QLineEdit *>("Text2")->setText(QStringLiteral("1/31/2004"));
        finder->findChild<QLineEdit *>("Text1")->setText(QStringLiteral("1"));
        finder->findChild<QComboBox *>("Combo1")->setCurrentIndex(4);
        QTest::mouseClick(finder->findChild<QPushButton *>("Command1_0"), Qt::LeftButton);
        QVERIFY(finder->result().isValid());
        QTest::mouseClick(finder->findChild<QPushButton *>("cmdView"), Qt::LeftButton);
        QCOMPARE(m_cal->selectedDate(), (SelectedDate{2004, 2, 29}));

        // Ctrl+D and the header popup open a fresh one each time.
        m_cal->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_cal));
        QTest::keyClick(m_cal, Qt::Key_D, Qt::ControlModifier);
        QPointer<DateFinderWindow> first;
        QTRY_VERIFY((first = TopLevel<DateFinderWindow>("frmTime")));
        m_cal->actions()->action(QStringLiteral("mnuDPFind"))->trigger();
        QTRY_VERIFY(first.isNull());
        QPointer<DateFinderWindow> second = TopLevel<DateFinderWindow>("frmTime");
        QVERIFY(second);
        second->close();
    }

    void tipAndAboutFromTheHelpMenu()
    {
        AppSettings().interface.lastTip = 14;
        m_cal->actions()->action(QStringLiteral("mnuTOD"))->trigger();
        QPointer<TipOfTheDayDialog> tip =
            qobject_cast<TipOfTheDayDialog *>(QApplication::activeModalWidget());
        QVERIFY(tip);
        QCOMPARE(tip->tipNumber(), 15);
        QCOMPARE(AppSettings().interface.lastTip, 15);
        // Asked again while it is open: the same window, not a second tip.
        m_cal->actions()->action(QStringLiteral("mnuTOD"))->trigger();
        QCOMPARE(QApplication::activeModalWidget(), tip.data());
        QCOMPARE(AppSettings().interface.lastTip, 15);
        QTest::mouseClick(tip->findChild<QPushButton *>("cmdClose"), Qt::LeftButton);
        QTRY_VERIFY(tip.isNull());

        // About shows the project's version and closes by its Close button.
        QFile project(qEnvironmentVariable("TELLARO_SOURCE_DIR") + "/CMakeLists.txt");
        QVERIFY(project.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch v =
            QRegularExpression(R"(project\(Tellaro VERSION (\d+)\.(\d+)\.(\d+))")
                .match(QString::fromUtf8(project.readAll()));
        QVERIFY(v.hasMatch());
        const QString expected = QStringLiteral("Tellaro vs %1.%2.%3")
                                     .arg(v.captured(1), v.captured(2))
                                     .arg(v.captured(3).toInt(), 2, 10, QChar('0'));
        bool closed = false;
        QVERIFY(test::InDialog(m_cal->actions()->action(QStringLiteral("mnuHAbout")), "frmAbout",
                               [&](QDialog *about) {
                                   auto *version = about->findChild<QLabel *>("lblVersion");
                                   QVERIFY(version && version->isVisible());
                                   QCOMPARE(version->text(), expected);
                                   auto *close = about->findChild<QPushButton *>("cmdClose");
                                   QVERIFY(close && close->isVisible());
                                   QTest::mouseClick(close, Qt::LeftButton);
                                   closed = !about->isVisible();
                               }));
        QVERIFY(closed);
    }
};

TELLARO_GUI_TEST_MAIN(TestFindEndToEnd)
#include "tst_find_e2e.moc"
