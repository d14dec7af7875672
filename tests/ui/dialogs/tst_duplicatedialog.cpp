/*
 * Runs the duplicate and range-delete window against a calendar in a temporary folder. A click on
 * OK checks the input, writes the store's unsaved data to the files and starts a worker on them.
 * Afterwards the store is loaded again, so the cases look at both the store and the folder. Since
 * a run goes on after the click returns, its end is awaited by polling until the window hides.
 * Prompter, clock and status pane are shared by the cases; init() clears the recorded questions
 * and answers and starts each case with a new store and an empty folder.
 */
#include "scriptedprompter.h"
#include "testenv.h"

#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "core/store/notesyear.h"
#include "ui/dialogs/duplicatedialog.h"
#include "ui/widgets/operationrunner.h"
#include "ui/widgets/statustext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tellaro;

namespace {

// Part of several expected messages: it ends the "Invalid Date." ones and stands in the middle of
// the one for the year 999.
const QString Range = QStringLiteral("Please enter a date between Jan 1, 1000 and Dec 31, 9999.");

} // namespace

// The window frmDupe offscreen: its two modes, the settings its controls
// write, the status-bar tips, the checks and messages of "&OK", and runs of
// both operations on the worker with the calendar's store written before and
// loaded again after.
class TestDuplicateDialog : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    // Ends with a slash, so file names are appended to it directly.
    QString m_calendar;
    // Records each message box and answers from a list of button indexes, so 0 is the first button
    // of a question.
    test::ScriptedPrompter m_prompter;
    // "Today" is 6 May 2004, which differs from the selected 15 March, so the two cannot be
    // mistaken for each other.
    FixedClock m_clock{QDateTime(QDate(2004, 5, 6), QTime(10, 0))};
    // The dialogs are given a bare pointer to this store. They are locals of a case and are gone
    // before init() replaces it.
    std::unique_ptr<CalendarStore> m_store;
    QLabel *m_pane = nullptr; // the status-bar pane the tips go to

    template <typename T> static T *child(QWidget *parent, const char *name)
    {
        T *w = parent->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }

    // Shows the window without blocking and hands it to the caller, who keeps it alive. The
    // default date lies in the month and year that init() loads. Day 32 stands for the note of the
    // month as a whole.
    std::unique_ptr<DuplicateDialog> open(DuplicateDialog::Mode mode,
                                          const SelectedDate &selected = {2004, 3, 15})
    {
        auto dlg = std::make_unique<DuplicateDialog>(mode, m_store.get(), selected);
        dlg->show();
        return dlg;
    }

    // Sets the text without moving the focus, so the check made on leaving a box does not run.
    static void setText(QWidget *dlg, const char *box, const QString &text)
    {
        child<QLineEdit>(dlg, box)->setText(text);
    }

    static void enter(QWidget *w)
    {
        QEvent e(QEvent::Enter);
        QApplication::sendEvent(w, &e);
    }

    // Delivers the focus-out event directly; the real focus does not move, and the window need not
    // be active.
    static void leaveBox(QWidget *w)
    {
        QFocusEvent e(QEvent::FocusOut);
        QApplication::sendEvent(w, &e);
    }

    void clickOk(QWidget *dlg) { QTest::mouseClick(child<QPushButton>(dlg, "Command1_0"), Qt::LeftButton); }

private Q_SLOTS:
    void initTestCase()
    {
        // Prompter and clock are members, so the registered pointers stay valid for the whole run.
        Prompter::setInstance(&m_prompter);
        Clock::setInstance(&m_clock);
        m_calendar = m_tmp.path() + QStringLiteral("/calendar/");
        sessionState().appDir = test::appDir();
        sessionState().dataDir = m_calendar;
        m_pane = new QLabel;
        RegisterStatusTextLabel(m_pane);
    }

    void cleanupTestCase()
    {
        // Unregistered before it is deleted, so that no later text goes to a dead label.
        RegisterStatusTextLabel(nullptr);
        delete m_pane;
        m_pane = nullptr;
    }

    void init()
    {
        // Several cases count the files in this folder, so nothing from an earlier case may be
        // left.
        QDir(m_calendar).removeRecursively();
        QDir().mkpath(m_calendar);
        m_prompter.asked.clear();
        m_prompter.answers.clear();
        AppSettings() = Settings();
        AppSettings().interface.showStatusBar = true;
        m_pane->clear();
        m_store = std::make_unique<CalendarStore>();
        m_store->setDataDir(m_calendar);
        // setScheduleSlot() takes a day but no month, so the loaded month, March 2004, decides
        // where a slot goes. If loading fails here, QtTest skips the case.
        QVERIFY(m_store->SwitchScheduleMonth(3, 2004));
        QVERIFY(m_store->SwitchNotesYear(2004));
    }

    // ------------------------------------------------------------ duplicate

    void duplicateModeShowsAndWritesItsSettings()
    {
        Settings &s = AppSettings();
        // Each digit is the number of a ticked box: "013" ticks 0, 1 and 3 and leaves 2 empty,
        // which the loop below checks as i != 2.
        s.dialogs.duplicateKinds = QStringLiteral("013");
        s.dialogs.duplicateCount = QStringLiteral("5");
        s.dialogs.duplicateInterval = QStringLiteral("2");
        // The stored unit is the index in the list, so "2" shows as "Months".
        s.dialogs.duplicateUnit = QStringLiteral("2");
        s.dialogs.duplicateByWeekday = 1;
        auto dlg = open(DuplicateDialog::Mode::Duplicate);
        QCOMPARE(dlg->objectName(), QStringLiteral("frmDupe"));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Duplicate 3/15/04 Data "));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(child<QCheckBox>(dlg.get(), qPrintable(QStringLiteral("chkWhat_%1").arg(i)))
                         ->isChecked(),
                     i != 2);
        QCOMPARE(child<QLineEdit>(dlg.get(), "txtNumD")->text(), QStringLiteral("5"));
        QCOMPARE(child<QLineEdit>(dlg.get(), "txtInt")->text(), QStringLiteral("2"));
        auto *unit = child<QComboBox>(dlg.get(), "Combo1");
        QCOMPARE(unit->count(), 5);
        QCOMPARE(unit->currentText(), QStringLiteral("Months"));
        auto *byDate = child<QRadioButton>(dlg.get(), "optDOW_0");
        auto *byWeekday = child<QRadioButton>(dlg.get(), "optDOW_1");
        QVERIFY(byWeekday->isChecked());
        QVERIFY(byWeekday->isVisible() && byDate->isEnabled());

        // The controls write their settings at once.
        QTest::mouseClick(child<QCheckBox>(dlg.get(), "chkWhat_1"), Qt::LeftButton, {},
                          QPoint(6, 8));
        // Unticking box 1 takes its digit out of "013" and leaves "03".
        QCOMPARE(s.dialogs.duplicateKinds, QStringLiteral("03"));
        // Clicks near the left edge, where the indicator is. The middle of a wide button can lie
        // outside the part that reacts.
        QTest::mouseClick(byDate, Qt::LeftButton, {}, QPoint(6, 8));
        QCOMPARE(s.dialogs.duplicateByWeekday, 0);
        unit->setCurrentIndex(1);
        // setCurrentIndex() does not send activated, which Qt keeps for choices by the user, so
        // the signal is emitted by hand.
        Q_EMIT unit->activated(1);
        QCOMPARE(s.dialogs.duplicateUnit, QStringLiteral("1"));
        // Unit 1 is weeks. The choice between date and weekday matters for months, so one button
        // is hidden and the other disabled.
        QVERIFY(!byDate->isVisible() && !byWeekday->isEnabled());
        unit->setCurrentIndex(2);
        Q_EMIT unit->activated(2);
        QVERIFY(byDate->isVisible());
    }

    void theMonthNoteCopiesNotesAndAudioByMonths()
    {
        AppSettings().dialogs.duplicateUnit = QStringLiteral("0");
        AppSettings().dialogs.duplicateKinds = QStringLiteral("0123");
        // Day 32 opens the window on the note of March as a whole, which can be repeated by months
        // and in no other unit.
        auto dlg = open(DuplicateDialog::Mode::Duplicate, {2004, 3, 32});
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Duplicate March 2004 (month notes)"));
        auto *unit = child<QComboBox>(dlg.get(), "Combo1");
        QCOMPARE(unit->count(), 1);
        QCOMPARE(unit->currentText(), QStringLiteral("Months"));
        Q_EMIT unit->activated(0);
        // Index 0 means days in the full list but "Months" in this short one. Storing it would
        // change the unit remembered for ordinary days.
        QCOMPARE(AppSettings().dialogs.duplicateUnit, QStringLiteral("0")); // ignored
        // Boxes 1 and 2 are schedules and alarms, which a month note does not have, even though
        // their digits are in the stored kinds.
        QVERIFY(!child<QCheckBox>(dlg.get(), "chkWhat_1")->isEnabled());
        QVERIFY(!child<QCheckBox>(dlg.get(), "chkWhat_2")->isEnabled());
        QVERIFY(child<QCheckBox>(dlg.get(), "chkWhat_3")->isEnabled());
        QVERIFY(!child<QRadioButton>(dlg.get(), "optDOW_0")->isVisible());
    }

    void countAndIntervalStayWithin1To999()
    {
        AppSettings().dialogs.duplicateCount = QStringLiteral("10");
        auto dlg = open(DuplicateDialog::Mode::Duplicate);
        auto *count = child<QLineEdit>(dlg.get(), "txtNumD");
        auto *interval = child<QLineEdit>(dlg.get(), "txtInt");
        for (const char *bad : {"0", "1000", "x", ""}) {
            count->setText(QLatin1String(bad));
            leaveBox(count);
            // One message for each bad value. It is removed again below, so that the next round
            // also counts from zero.
            QCOMPARE(m_prompter.boxes().size(), 1);
            QCOMPARE(m_prompter.boxes().constFirst(),
                     QCoreApplication::applicationName() +
                         QStringLiteral("|Please Select a value between 1 and 999"));
            m_prompter.asked.removeFirst();
            // The box goes back to the stored 10, also after the empty text.
            QCOMPARE(count->text(), QStringLiteral("10"));
            QCOMPARE(AppSettings().dialogs.duplicateCount, QStringLiteral("10"));
        }
        count->setText(QStringLiteral("999"));
        leaveBox(count);
        QCOMPARE(AppSettings().dialogs.duplicateCount, QStringLiteral("999"));
        interval->setText(QStringLiteral("3"));
        leaveBox(interval);
        QCOMPARE(AppSettings().dialogs.duplicateInterval, QStringLiteral("3"));
        QVERIFY(m_prompter.boxes().isEmpty());

        // A bad value confirmed with Enter, without leaving its box, runs nothing.
        interval->setText(QStringLiteral("0"));
        // setText() left the box without a focus-out event, so here the check made by OK itself
        // has to catch the 0.
        clickOk(dlg.get());
        QCOMPARE(m_prompter.boxes().size(), 1);
        QVERIFY(dlg->isVisible());
        QVERIFY(!dlg->isRunning());
        QVERIFY(child<QPushButton>(dlg.get(), "Command1_0")->isEnabled());
    }

    void statusBarTips()
    {
        auto dlg = open(DuplicateDialog::Mode::Duplicate);
        // The frame comes last with an empty text: entering it must clear the tip left by the
        // control before it.
        const QList<std::pair<const char *, QString>> lines{
            {"chkWhat_0", QStringLiteral("Duplicate this day's notes")},
            {"chkWhat_3", QStringLiteral("Duplicate this day's audio")},
            {"optDOW_0", QStringLiteral("Copy By Date.  Example: 11th of June to 11th of July.")},
            {"optDOW_1", QStringLiteral("Copy By Weekday.  Example: 2nd Tuesday of June to 2nd "
                                        "Tuesday of July.")},
            {"txtNumD", QStringLiteral("Number of times to duplicate")},
            {"txtInt", QStringLiteral("Duplication interval")},
            {"Combo1", QStringLiteral("Duplication interval")},
            {"Frame1_1", QString()}};
        for (const auto &[name, text] : lines) {
            enter(child<QWidget>(dlg.get(), name));
            QCOMPARE(m_pane->text(), text);
        }
        // The same object names carry other texts in this mode, as chkWhat_1 shows.
        auto range = open(DuplicateDialog::Mode::RangeDelete);
        const QList<std::pair<const char *, QString>> rangeLines{
            {"chkWhat_1", QStringLiteral("Delete schedules")},
            {"txDate_0",
             QStringLiteral("Click to select start date, double-click to select \"today\".")},
            {"txDate_1",
             QStringLiteral("Click to select end date, double-click to select \"today\".")},
            {"Label2_3", QStringLiteral("Date to start deleting")},
            {"Label2_2", QStringLiteral("Date to end deletion")},
            {"Frame1_0", QString()}};
        for (const auto &[name, text] : rangeLines) {
            enter(child<QWidget>(range.get(), name));
            QCOMPARE(m_pane->text(), text);
        }
    }

    void duplicateRunsAndAsksOnTheGuiThread()
    {
        // In memory only: the window writes the store before the run.
        m_store->setNoteEntry(3, 15, QStringLiteral("copy"));
        // A slot with an empty text, the alarm mark "T" and a message. Kind 2, alarms, has to copy
        // it although kind 1, schedules, is not chosen.
        m_store->setScheduleSlot(15, 8, 0, {"", "T", "alarm"});
        m_store->setNoteEntry(3, 22, QStringLiteral("there"));
        Settings &s = AppSettings();
        s.dialogs.duplicateKinds = QStringLiteral("02");
        // Three copies one week apart, counted from the 15th, fall on 22 March, 29 March and 5
        // April. Just the 22nd already has a note, so one question is expected.
        s.dialogs.duplicateCount = QStringLiteral("3");
        s.dialogs.duplicateInterval = QStringLiteral("1");
        s.dialogs.duplicateUnit = QStringLiteral("1"); // weeks
        // With 0 stored here the run asks what to do with existing data.
        s.actions.existingDataChoice = 0;
        m_prompter.answers = {0}; // "&Merge" for the 22nd
        auto dlg = open(DuplicateDialog::Mode::Duplicate);
        QSignalSpy changed(dlg.get(), &DuplicateDialog::dataChanged);
        clickOk(dlg.get());
        // The copying goes on after the click has returned, and the window hides when it is done.
        // The event loop also has to turn for the question to be shown.
        QTRY_VERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_prompter.boxes(),
                 QStringList{"Copying data into 3/22/04|There is existing data (Notes) in the date "
                             "you are copying to.  Please select the method of moving data to "
                             "this new date."});
        // The calendar's store holds what the run wrote.
        QCOMPARE(m_store->notesYear().entry(3, 22), "there" + test::NotesSep + "copy");
        // Merging put the old text first, then the separator, then the copy. An empty day gets the
        // copy alone.
        QCOMPARE(m_store->notesYear().entry(3, 29), QStringLiteral("copy"));
        QCOMPARE(m_store->scheduleMonth().slot(29, 8, 0), ScheduleSlot({"", "T", "alarm"}));
        // The copy for 5 April is in another month but the same year, and the store holds notes by
        // the year, so it can be read here directly.
        QCOMPARE(m_store->notesYear().entry(4, 5), QStringLiteral("copy"));
        // ...and so do the files: the alarms of the shown month fire.
        ScheduleMonth march;
        // Read from the folder into a separate object, so this checks the file and not the store's
        // memory.
        QVERIFY(LoadScheduleMonth(m_calendar, 3, 2004, &march));
        QCOMPARE(march.slot(22, 8, 0).alarm, QStringLiteral("T"));
        QCOMPARE(m_pane->text(), QStringLiteral("Finished"));
    }

    void cancelInTheQuestionKeepsTheEarlierCopies()
    {
        m_store->setNoteEntry(3, 15, QStringLiteral("copy"));
        m_store->setNoteEntry(3, 17, QStringLiteral("there"));
        Settings &s = AppSettings();
        s.dialogs.duplicateKinds = QStringLiteral("0");
        // Five copies one day apart start on the 16th. That one is written, the 17th holds a note
        // and raises the question, and the answer ends the run there: 1 of 5.
        s.dialogs.duplicateCount = QStringLiteral("5");
        s.dialogs.duplicateInterval = QStringLiteral("1");
        s.dialogs.duplicateUnit = QStringLiteral("0");
        m_prompter.answers = {2}; // "&Cancel"
        auto dlg = open(DuplicateDialog::Mode::Duplicate);
        clickOk(dlg.get());
        QTRY_VERIFY(!dlg->isVisible());
        QCOMPARE(m_prompter.boxes().size(), 1);
        QCOMPARE(m_store->notesYear().entry(3, 16), QStringLiteral("copy"));
        QCOMPARE(m_store->notesYear().entry(3, 17), QStringLiteral("there"));
        // Nothing is copied past the day at which the question was cancelled.
        QCOMPARE(m_store->notesYear().entry(3, 18), QString());
        QCOMPARE(m_pane->text(), QStringLiteral("Stopped after 1 of 5 copies"));
        QCOMPARE(dlg->lastResult().outcome, OperationResult::Outcome::Declined);
    }

    // --------------------------------------------------------- range delete

    void rangeDeleteModePresets()
    {
        AppSettings().dialogs.rangeDeleteKinds = QStringLiteral("13");
        auto dlg = open(DuplicateDialog::Mode::RangeDelete);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Delete Date Range"));
        QCOMPARE(child<QLineEdit>(dlg.get(), "txDate_0")->text(), QStringLiteral("3/15/2004"));
        // The range offered runs from the selected day to the last day of its month.
        QCOMPARE(child<QLineEdit>(dlg.get(), "txDate_1")->text(), QStringLiteral("3/31/2004"));
        QVERIFY(child<QCheckBox>(dlg.get(), "chkWhat_1")->isChecked());
        QVERIFY(!child<QCheckBox>(dlg.get(), "chkWhat_2")->isChecked());
        QTest::mouseClick(child<QCheckBox>(dlg.get(), "chkWhat_0"), Qt::LeftButton, {},
                          QPoint(6, 8));
        // The digits are kept in ascending order, so ticking box 0 puts its digit in front of
        // "13".
        QCOMPARE(AppSettings().dialogs.rangeDeleteKinds, QStringLiteral("013"));
        // A double click puts today into a date box.
        QTest::mouseDClick(child<QLineEdit>(dlg.get(), "txDate_1"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(dlg.get(), "txDate_1")->text(), QStringLiteral("5/6/2004"));

        // For the month note the range offered starts on the 1st and ends on the 1st of the next
        // month.
        auto month = open(DuplicateDialog::Mode::RangeDelete, {2004, 3, 32});
        QCOMPARE(child<QLineEdit>(month.get(), "txDate_0")->text(), QStringLiteral("3/1/2004"));
        QCOMPARE(child<QLineEdit>(month.get(), "txDate_1")->text(), QStringLiteral("4/1/2004"));
    }

    void rangeDeleteChecksInOrder_data()
    {
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString app = QCoreApplication::applicationName();
        // The rows follow the order of the checks: kinds, "from", "to", the order of the two
        // dates, then the question. Each row passes the checks before its own, so exactly one
        // message can appear.
        QTest::newRow("nothing chosen") << "" << "3/15/2004" << "3/31/2004"
                                        << app + "|Please select something to delete."
                                        << "chkWhat_0";
        QTest::newRow("from empty ends silently") << "0" << "" << "3/31/2004" << "" << "txDate_0";
        QTest::newRow("from no date") << "0" << "soon" << "3/31/2004"
                                      << app + "|Invalid Date.  " + Range << "txDate_0";
        // The year 999 is read as a date and then refused with its own message, whereas the year
        // 10000 below is not taken as a date at all.
        QTest::newRow("from in the year 999")
            << "0" << "3/1/999" << "3/31/2004"
            << "Error! Temporal Dysfunction!|My memory isn't that long. I'm confused by that "
               "date!  " + Range + "  I think I can handle that."
            << "txDate_0";
        QTest::newRow("to no date") << "0" << "3/1/2004" << "3/32/2004"
                                    << app + "|Invalid Date.  " + Range << "txDate_1";
        QTest::newRow("to empty ends silently") << "0" << "3/1/2004" << "" << "" << "txDate_1";
        QTest::newRow("to in the year 10000 is no date")
            << "0" << "3/1/2004" << "3/1/10000" << app + "|Invalid Date.  " + Range
            << "txDate_1";
        // The same day twice is refused too: "to" has to be strictly later.
        QTest::newRow("to not later") << "0" << "3/15/2004" << "3/15/2004"
                                      << app + "|Please enter a \"to\" date later than 3/15/2004"
                                      << "txDate_1";
        // The box also reads the year-first form. The message repeats the "from" date in its own
        // form.
        QTest::newRow("to before from") << "0" << "3/15/2004" << "2004-03-01"
                                        << app + "|Please enter a \"to\" date later than 3/15/2004"
                                        << "txDate_1";
        // The question names the chosen kinds: "023" becomes notes, alarms and audio, without
        // schedules.
        QTest::newRow("the question, answered No")
            << "023" << "3/15/2004" << "3/31/2004"
            << "Delete these events?|All notes, alarms and audio will be deleted from 3/15/2004 "
               "to 3/31/2004.\n\nAre you sure you want to do this?"
            << "";
    }

    void rangeDeleteChecksInOrder()
    {
        QFETCH(QString, kinds);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        m_store->setNoteEntry(3, 20, QStringLiteral("stays"));
        AppSettings().dialogs.rangeDeleteKinds = kinds;
        auto dlg = open(DuplicateDialog::Mode::RangeDelete);
        // focusWidget() is null while no window of the application is active, and the check on the
        // focus below would have nothing to look at.
        QApplication::setActiveWindow(dlg.get());
        setText(dlg.get(), "txDate_0", from);
        setText(dlg.get(), "txDate_1", to);
        // Used by the last row alone; the other rows stop before the question.
        m_prompter.answers = {1}; // "No" to the question
        clickOk(dlg.get());
        QCOMPARE(m_prompter.boxes(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!focus.isEmpty())
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(dlg->isVisible());
        QVERIFY(!dlg->isRunning());
        QVERIFY(child<QPushButton>(dlg.get(), "Command1_0")->isEnabled());
        QCOMPARE(m_store->notesYear().entry(3, 20), QStringLiteral("stays"));
        // The note above exists in memory alone. An empty folder shows that the store is not
        // written before the question is answered with Yes.
        QVERIFY(QDir(m_calendar).entryList(QDir::Files).isEmpty()); // nothing written either
    }

    void rangeDeleteRuns()
    {
        m_store->setNoteEntry(3, 20, QStringLiteral("gone"));
        // Day 32 is the March month note. It goes too, although the preset range begins on the
        // 15th, while 1 April lies behind the end and stays.
        m_store->setNoteEntry(3, 32, QStringLiteral("march note"));
        m_store->setNoteEntry(4, 1, QStringLiteral("kept"));
        m_store->setScheduleSlot(20, 9, 0, {"text", "T", "msg"});
        // Audio files are named by month, day and year, so this one belongs to 20 March 2004.
        QVERIFY(test::writeFile(m_calendar + "03202004.wav", "RIFF"));
        AppSettings().dialogs.rangeDeleteKinds = QStringLiteral("0123");
        auto dlg = open(DuplicateDialog::Mode::RangeDelete);
        // Tells listeners before the store changes. It is counted right after the click, without
        // waiting, so it has to be sent while OK is being handled.
        QSignalSpy about(dlg.get(), &DuplicateDialog::dataAboutToChange);
        m_prompter.answers = {0}; // Yes
        clickOk(dlg.get());
        QCOMPARE(about.size(), 1);
        QTRY_VERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(m_store->notesYear().entry(3, 20), QString());
        QCOMPARE(m_store->notesYear().entry(3, 32), QString());
        QCOMPARE(m_store->notesYear().entry(4, 1), QStringLiteral("kept"));
        QVERIFY(m_store->scheduleMonth().slot(20, 9, 0).isEmpty());
        QVERIFY(!QFile::exists(m_calendar + "03202004.wav"));
        // The deleted slot was the only one in March, and no month file remains for it.
        QVERIFY(!QFile::exists(m_calendar + "032004.dat"));
        QCOMPARE(m_pane->text(), QStringLiteral("Finished"));
    }

    void cancelStopsARunningRangeDelete()
    {
        // 24 month files of the years inside the range, deleted whole with a
        // pause of 0.1 s each: "&Cancel" stops the walk part way.
        for (int year : {2005, 2006}) {
            for (int month = 1; month <= 12; ++month) {
                // A store of its own for each file, so that m_store stays on March 2004.
                CalendarStore s;
                s.setDataDir(m_calendar);
                QVERIFY(s.SwitchScheduleMonth(month, year));
                s.setScheduleSlot(1, 9, 0, {"text", "", ""});
                QVERIFY(s.saveScheduleMonth());
            }
        }
        AppSettings().dialogs.rangeDeleteKinds = QStringLiteral("12");
        auto dlg = open(DuplicateDialog::Mode::RangeDelete);
        setText(dlg.get(), "txDate_0", QStringLiteral("1/1/2004"));
        setText(dlg.get(), "txDate_1", QStringLiteral("12/31/2007"));
        m_prompter.answers = {0};
        clickOk(dlg.get());
        // Holds right after the click: the run is under way while the window stays open with OK
        // disabled.
        QVERIFY(dlg->isRunning());
        QVERIFY(!child<QPushButton>(dlg.get(), "Command1_0")->isEnabled());
        // 24 files were made, so fewer than 23 means that at least two are gone before Cancel is
        // pressed.
        QTRY_VERIFY(QDir(m_calendar).entryList(QDir::Files).size() < 23);
        QTest::mouseClick(child<QPushButton>(dlg.get(), "Command1_1"), Qt::LeftButton);
        QTRY_VERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        const int left = int(QDir(m_calendar).entryList(QDir::Files).size());
        // Some files must be left, or the run would have finished before Cancel took effect.
        QVERIFY2(left > 0 && left < 23, qPrintable(QString::number(left)));
        // 1 January 2004 to 31 December 2007 are 1461 days; the walk stopped
        // inside 2005 or 2006.
        const QRegularExpression stopped(QStringLiteral("^Stopped after (\\d+) of 1461 days$"));
        const QRegularExpressionMatch m = stopped.match(m_pane->text());
        QVERIFY2(m.hasMatch(), qPrintable(m_pane->text()));
        // 2004 is a leap year with 366 days, and adding 365 for each of 2005 and 2006 gives 1096.
        // A count from 366 up to but not including 1096 therefore lies in the two years that have
        // files.
        QVERIFY(m.captured(1).toInt() >= 366 && m.captured(1).toInt() < 1096);
    }

    void closedFromOutsideWhileRunning()
    {
        // As at the session's end: the run stops first and the calendar's
        // store holds what it wrote, so closing saves nothing older over it.
        for (int month = 1; month <= 12; ++month) {
            CalendarStore s;
            s.setDataDir(m_calendar);
            QVERIFY(s.SwitchScheduleMonth(month, 2005));
            s.setScheduleSlot(1, 9, 0, {"text", "", ""});
            QVERIFY(s.saveScheduleMonth());
        }
        // Never saved by the case itself; the window writes it to the files when the run starts.
        m_store->setNoteEntry(3, 20, QStringLiteral("in memory"));
        AppSettings().dialogs.rangeDeleteKinds = QStringLiteral("012");
        auto dlg = open(DuplicateDialog::Mode::RangeDelete);
        setText(dlg.get(), "txDate_0", QStringLiteral("1/1/2004"));
        setText(dlg.get(), "txDate_1", QStringLiteral("12/31/2006"));
        m_prompter.answers = {0};
        clickOk(dlg.get());
        // Fewer than 12 files means that at least one month of 2005 is gone. The walk goes by
        // date, so it has already passed 20 March 2004.
        QTRY_VERIFY(QDir(m_calendar).entryList(QDir::Files).size() < 12);
        // done() returns with the run already stopped, which is why the checks below do not wait.
        dlg->done(QDialog::Rejected);
        QVERIFY(!dlg->isRunning());
        QVERIFY(!dlg->isVisible());
        QCOMPARE(m_store->notesYear().entry(3, 20), QString());
        // Saves as closing the calendar would. A store still holding the old note would write the
        // deleted file again.
        QVERIFY(m_store->saveNotesYear());
        QVERIFY(!QFile::exists(m_calendar + "TL2004.DAT"));
        // Files of 2005 remain, so the run was stopped and did not reach its end.
        QVERIFY(QDir(m_calendar).entryList(QDir::Files).size() > 0);
    }

    void cancelWhileIdleCloses()
    {
        auto dlg = open(DuplicateDialog::Mode::RangeDelete);
        QTest::keyClick(dlg.get(), Qt::Key_Escape);
        QVERIFY(!dlg->isVisible());
        // Closing without a run reports its own text, unlike the "Stopped after" line of a run
        // that was cancelled.
        QCOMPARE(m_pane->text(), QStringLiteral("Nothing was deleted"));
    }
};

// The class is declared in this .cpp file, so the moc output has to be included after it, as the
// next line does.
TELLARO_GUI_TEST_MAIN(TestDuplicateDialog)
#include "tst_duplicatedialog.moc"
