/*
 * Drives the find window, date finder, tip and about box through their controls, as a user would,
 * and checks the settings, status pane, prompter messages and signals that result. One data
 * directory, store, fixed clock and scripted prompter are set up once and shared by the tests;
 * init() resets the settings and turns the store to March 2004 before each test. Controls are
 * looked up by object name through Child(). Most find tests type a phrase with search(), which
 * waits for the search to end, and read the result list through listed(); signal spies then show
 * which dates the buttons and a double click ask for.
 */
#include "../../core/operations/searchfixture.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "core/platform/startuptexts.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "core/store/schedulemonth.h"
#include "ui/dialogs/aboutdialog.h"
#include "ui/dialogs/datefinderwindow.h"
#include "ui/dialogs/findwindow.h"
#include "ui/dialogs/tipofthedaydialog.h"
#include "ui/widgets/statustext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

using namespace tellaro;

// QSignalSpy keeps signal arguments as QVariants; this lets value<SelectedDate>() take the date
// out again.
Q_DECLARE_METATYPE(tellaro::SelectedDate)

namespace {
// The lookup goes through all nested children and needs both the name and the type T to match. A
// miss ends the run through qFatal, so callers use the pointer without a null test.
template <typename T> T *Child(QWidget *window, const char *name)
{
    T *w = window->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// Receives the URLs the desktop is asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Kept in order of arrival, so comparing with a one-element list also proves that a single
    // page was opened.
    QList<QUrl> urls;
public Q_SLOTS:
    // Called by name through QDesktopServices::setUrlHandler, so it has to stay a slot named
    // "open" that takes one QUrl.
    void open(const QUrl &url) { urls << url; }
};

} // namespace

// The find window, the date finder, the tip of the day and the about box,
// each built on its own over a small data directory.
class TestFindWindow : public QObject
{
    Q_OBJECT

private:
    // Removed from disk on destruction. Members are destroyed in reverse order, so the directory
    // outlives m_store, which is declared after it.
    QTemporaryDir m_tmp;
    QString dir() const { return m_tmp.path() + QLatin1Char('/'); }
    // Records messages instead of showing them, so no test blocks on a message box. The texts pile
    // up until clear() is called.
    test::ScriptedPrompter m_prompter;
    // A top-level widget: the test harness closes and deletes it at the end.
    QPointer<QLabel> m_statusPane;
    CalendarStore m_store;
    // "Today" for the code under test is Saturday, 20 March 2004, whatever the machine's date;
    // dateFinder() relies on it.
    FixedClock m_clock{QDateTime(QDate(2004, 3, 20), QTime(9, 0), Qt::UTC)};

    // Focus and key handling need an active window, hence the wait; if activation fails, the test
    // goes on with a warning. Callers keep the result in a QPointer because the window deletes
    // itself on closing.
    FindWindow *openFind()
    {
        auto *w = new FindWindow(&m_store);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("the find window did not become active");
        return w;
    }

    // Lines come in row order, so an index in the returned list can be passed to setCurrentRow(),
    // as viewAndGoTo() does.
    QStringList listed(FindWindow *w)
    {
        QStringList lines;
        auto *list = Child<QListWidget>(w, "List1");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }

    // Types the phrase and presses Return instead of calling startSearch(), so the keyboard path
    // is tested too. selectAll() makes the first key replace an earlier phrase, and the wait at
    // the end makes the list and status text final before the caller reads them.
    void search(FindWindow *w, const QString &phrase)
    {
        auto *text = Child<QLineEdit>(w, "Text1");
        text->setFocus();
        text->selectAll();
        QTest::keyClicks(text, phrase);
        QTest::keyClick(text, Qt::Key_Return);
        w->waitForSearch();
    }

private Q_SLOTS:
    // Runs once before the tests. The fixture files are written before the store is pointed at
    // their directory, and the prompter, status label and clock are in place before a window is
    // built.
    void initTestCase()
    {
        qRegisterMetaType<SelectedDate>();
        QVERIFY(test::WriteSearchFixture(dir()));
        Prompter::setInstance(&m_prompter);
        m_statusPane = new QLabel;
        RegisterStatusTextLabel(m_statusPane);
        Clock::setInstance(&m_clock);
        m_store.setDataDir(dir());
    }

    // Runs before each test. Settings, prompter, status pane and store are shared, so what one
    // test leaves behind would otherwise change the next one's result.
    void init()
    {
        AppSettings() = Settings();
        m_prompter.clear();
        m_statusPane->clear();
        QVERIFY(m_store.SwitchNotesYear(2004));
        QVERIFY(m_store.SwitchScheduleMonth(3, 2004));
    }

    // The tips follow the pointer over the controls (a label shows the tip
    // of the box beside it) and the focus; the bare window clears them.
    void statusTips()
    {
        QPointer<FindWindow> w = openFind();
        // A failing QCOMPARE or QVERIFY returns from the method at once; the guard closes the
        // window on that path as well. The QPointer is null if the window has already gone.
        const auto closeAtEnd = qScopeGuard([&w] {
            if (w)
                w->close();
        });
        // Object name and expected tip. The blank at the end of "Search all dates " belongs to the
        // text.
        const QList<std::pair<const char *, QString>> tips{
            {"cmdNext", QStringLiteral("Begin searching")},
            {"Label1_0", QStringLiteral("Word or phrase to find")},
            {"Combo1", QStringLiteral("Where to look during search")},
            {"Option1_1", QStringLiteral("Search all dates ")},
            {"cmdView_1", QStringLiteral("Go to selected date")}};
        for (const auto &[name, tip] : tips) {
            // Parks the pointer on the bare window and waits for an empty pane, so a tip left from
            // the previous control cannot satisfy the next comparison.
            QTest::mouseMove(w, QPoint(1, 1));
            QTRY_COMPARE(m_statusPane->text(), QString());
            QWidget *control = Child<QWidget>(w, name);
            QTest::mouseMove(control, QPoint(control->width() / 2, control->height() / 2));
            QTRY_COMPARE(m_statusPane->text(), tip);
            // Moving on inside the control keeps its tip.
            QTest::mouseMove(control, QPoint(control->width() / 2 + 2, control->height() / 2));
            // Gives a late clearing of the text time to arrive. QTRY_COMPARE would succeed at once
            // here and miss it.
            QTest::qWait(20);
            QCOMPARE(m_statusPane->text(), tip);
        }
        // The pointer still rests on cmdView_1, so this tip can come only from the change of
        // focus.
        Child<QCheckBox>(w, "Check1")->setFocus();
        QTRY_COMPARE(m_statusPane->text(),
                     QStringLiteral("Match only if result has same Capitalization as search phrase"));
    }

    void showsAndWritesItsSettings()
    {
        // Set before openFind(), because the window fills its controls from the settings when it
        // opens. The values differ from what the checks further down write, so each change shows.
        Settings &s = AppSettings();
        s.search.searchIn = 2;
        s.search.matchCase = 1;
        s.search.currentMonthOnly = 1;
        s.search.lastText = QStringLiteral("dentist");
        s.search.labelFilterOn = false;
        s.search.labelFilter = 3;
        QPointer<FindWindow> w = openFind();
        // The window deletes itself when closed.
        const auto closeAtEnd = qScopeGuard([&w] {
            if (w)
                w->close();
        });
        QCOMPARE(Child<QComboBox>(w.data(), "Combo1")->currentText(), QStringLiteral("Sched"));
        QVERIFY(Child<QCheckBox>(w.data(), "Check1")->isChecked());
        // Option1_0 stands for currentMonthOnly = 1 and Option1_1 for 0, as the click further down
        // shows.
        QVERIFY(Child<QRadioButton>(w.data(), "Option1_0")->isChecked());
        QCOMPARE(Child<QLineEdit>(w.data(), "Text1")->text(), QStringLiteral("dentist"));
        // The stored label, index 3, is shown even though the filter itself is off.
        QCOMPARE(Child<QComboBox>(w.data(), "Combo3")->currentText(),
                 QStringLiteral("Unimportant"));
        // The status filter is for notes only.
        QVERIFY(!Child<QCheckBox>(w.data(), "ckFilter")->isVisible());

        // Moving from entry 2 to entry 1 writes the setting at once and brings up the filter box.
        // Combo3 stays disabled until that box is ticked.
        Child<QComboBox>(w.data(), "Combo1")->setCurrentIndex(1);
        QCOMPARE(s.search.searchIn, 1);
        QVERIFY(Child<QCheckBox>(w.data(), "ckFilter")->isVisible());
        QVERIFY(!Child<QComboBox>(w.data(), "Combo3")->isEnabled());
        QTest::mouseClick(Child<QCheckBox>(w.data(), "ckFilter"), Qt::LeftButton);
        QVERIFY(s.search.labelFilterOn);
        QVERIFY(Child<QComboBox>(w.data(), "Combo3")->isEnabled());
        QTest::mouseClick(Child<QRadioButton>(w.data(), "Option1_1"), Qt::LeftButton);
        QCOMPARE(s.search.currentMonthOnly, 0);
        Child<QCheckBox>(w.data(), "Check1")->click();
        QCOMPARE(s.search.matchCase, 0);
        // The key goes in behind the stored phrase, and the setting follows each edit without a
        // search being started.
        QTest::keyClicks(Child<QLineEdit>(w.data(), "Text1"), QStringLiteral("s"));
        QCOMPARE(s.search.lastText, QStringLiteral("dentists"));

        // Cancel puts back the phrase last searched and remembers the place.
        w->move(150, 90);
        QTest::mouseClick(Child<QPushButton>(w.data(), "cmdCancel"), Qt::LeftButton);
        QCOMPARE(s.search.lastText, QStringLiteral("dentist"));
        // The position is stored at fifteen units to the pixel: 150 becomes 2250 and 90 becomes
        // 1350.
        QCOMPARE(s.interface.findPosition.x, 150 * 15);
        QCOMPARE(s.interface.findPosition.y, 90 * 15);
    }

    // Runs a search with matches, one without and one with an empty phrase in the same window, so
    // it also shows that each attempt clears the list of the one before.
    void findListsTheMatches()
    {
        QPointer<FindWindow> w = openFind();
        search(w, QStringLiteral("dentist"));
        QCOMPARE(listed(w).size(), 13);
        // Rows 3 and 4 are a day note and the month note; viewAndGoTo() selects the same two rows
        // by number.
        QCOMPARE(listed(w).mid(3, 2), (QStringList{"Notes, 3/15/2004", "Month Notes, March 2004"}));
        QCOMPARE(listed(w).last(), QStringLiteral("Schedule, 1/1/2010 at 8 AM"));
        // The leading blank is part of the status text.
        QCOMPARE(m_statusPane->text(), QStringLiteral(" Search Completed, 13 matches found."));
        QVERIFY(m_prompter.texts().isEmpty());
        // Nothing chosen yet: nothing to open.
        QVERIFY(!Child<QPushButton>(w, "cmdView_0")->isEnabled());
        QVERIFY(!Child<QPushButton>(w, "cmdView_1")->isEnabled());

        // An empty result is reported twice: as a message through the prompter and as a count of 0
        // in the status pane.
        search(w, QStringLiteral("orthodontics"));
        QVERIFY(listed(w).isEmpty());
        QCOMPARE(m_prompter.texts(), QStringList{"No matches found"});
        QCOMPARE(m_statusPane->text(), QStringLiteral(" Search Completed, 0 matches found."));

        // Drops "No matches found", since the comparison below expects the new message alone.
        m_prompter.clear();
        Child<QLineEdit>(w, "Text1")->clear();
        // An empty phrase is refused before a search begins: startSearch() returns false, so there
        // is nothing to wait for.
        QVERIFY(!w->startSearch());
        QCOMPARE(m_prompter.texts(), QStringList{"Nothing to find!"});
        QVERIFY(listed(w).isEmpty());
        w->close();
        // The window may be deleted only after close() has returned, so the check keeps the event
        // loop running until the pointer is null.
        QTRY_VERIFY(w.isNull());
    }

    // The note exists only in the store's memory when the search runs, so a search that read just
    // the files would not list it.
    void findsWhatTheShownMonthHoldsUnsaved()
    {
        AppSettings().search.currentMonthOnly = 1; // current month
        m_store.setNoteEntry(3, 20, QStringLiteral("orthodontist at noon"));
        QPointer<FindWindow> w = openFind();
        // The window deletes itself when closed.
        const auto closeAtEnd = qScopeGuard([&w] {
            if (w)
                w->close();
        });
        search(w.data(), QStringLiteral("orthodontist"));
        QCOMPARE(listed(w.data()), QStringList{"Notes, 3/20/2004"});
        // The shown month stays loaded, and the edit stays in it.
        QCOMPARE(m_store.notesYear().year(), 2004);
        QCOMPARE(m_store.scheduleMonth().month(), 3);
        QCOMPARE(m_store.notesYear().entry(3, 20), QStringLiteral("orthodontist at noon"));
        // Empties the note and saves the year, so that neither the store nor the shared directory
        // carries it into later tests.
        m_store.setNoteEntry(3, 20, QString());
        QVERIFY(m_store.saveNotesYear());
    }

    // Checks the two meanings of Cancel: while a search runs it stops the search, and afterwards
    // it closes the window.
    void cancelStopsALongSearch()
    {
        // Thirty years of schedule months: long enough to be stopped.
        QTemporaryDir big;
        const QString bigDir = big.path() + QLatin1Char('/');
        ScheduleMonth month;
        // The directory is still empty; the call ties the month to bigDir and January 1990, which
        // is where SaveScheduleMonth() writes it.
        LoadScheduleMonth(bigDir, 1, 1990, &month);
        for (int day = 1; day <= 31; ++day)
            for (int hour = 1; hour <= 24; ++hour)
                month.setField(day, hour, 0, 1, QStringLiteral("dentist at %1").arg(hour));
        QVERIFY(SaveScheduleMonth(month));
        // The month is built and saved once, and its bytes are then copied under all 360 month
        // names (30 years of 12), which is quicker than filling each month.
        const QByteArray bytes = test::readFile(bigDir + "011990.dat");
        for (int year = 1990; year < 2020; ++year)
            for (int m = 1; m <= 12; ++m)
                QVERIFY(test::writeFile(bigDir + ScheduleMonthFileName(m, year), bytes));
        // A store of its own keeps the shared one on the small fixture. It is a local object, so
        // the window using it has to be gone before the method ends; the last check waits for
        // that.
        CalendarStore store;
        store.setDataDir(bigDir);
        QVERIFY(store.SwitchNotesYear(2004));
        QVERIFY(store.SwitchScheduleMonth(3, 2004));

        QPointer<FindWindow> w = new FindWindow(&store);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        Child<QLineEdit>(w, "Text1")->setText(QStringLiteral("dentist"));
        // search() is no use here because it waits for the end. startSearch() returns while the
        // search is still going on, which leaves room for the Cancel click.
        QVERIFY(w->startSearch());
        QVERIFY(w->isSearching());
        QVERIFY(!Child<QPushButton>(w, "cmdNext")->isEnabled());
        Child<QPushButton>(w, "cmdCancel")->click();
        // The first Cancel stops the search and keeps the window.
        QVERIFY(w);
        QVERIFY(w->isVisible());
        // Cancel asks the search to stop; the closing status text is read after the search has
        // really ended.
        w->waitForSearch();
        // How far it came, and what it found until then.
        const QRegularExpressionMatch stopped =
            QRegularExpression(QStringLiteral("^ Stopped after (\\d+) of (\\d+) data files, (\\d+) "
                                              "matches found\\.$"))
                .match(m_statusPane->text());
        // QVERIFY2 prints the actual status text when the pattern does not match.
        QVERIFY2(stopped.hasMatch(), qPrintable(m_statusPane->text()));
        QVERIFY(stopped.captured(1).toInt() < stopped.captured(2).toInt());
        // The count in the text has to agree with the results kept from before the stop.
        QCOMPARE(stopped.captured(3).toInt(), int(w->results().size()));
        // A full run would find 30 * 12 * 31 * 24 = 267840 entries, one for each hour filled in
        // above.
        QVERIFY(w->results().size() < 30 * 12 * 31 * 24);
        QVERIFY(Child<QPushButton>(w, "cmdNext")->isEnabled());
        // No search is running now, so the same button closes the window, which then deletes
        // itself.
        Child<QPushButton>(w, "cmdCancel")->click();
        QTRY_VERIFY(w.isNull());
    }

    void viewAndGoTo()
    {
        QPointer<FindWindow> w = openFind();
        // The window deletes itself when closed.
        const auto closeAtEnd = qScopeGuard([&w] {
            if (w)
                w->close();
        });
        // The spies are connected before the first click. notesRequested carries the date and the
        // number of the note, scheduleRequested the date and the hour, dateSelectionRequested the
        // date.
        QSignalSpy notes(w.data(), &FindWindow::notesRequested);
        QSignalSpy schedule(w.data(), &FindWindow::scheduleRequested);
        QSignalSpy select(w.data(), &FindWindow::dateSelectionRequested);
        search(w.data(), QStringLiteral("dentist"));
        auto *list = Child<QListWidget>(w.data(), "List1");

        // "Notes, 3/15/2004": the second of three notes holds the phrase.
        list->setCurrentRow(3);
        QVERIFY(Child<QPushButton>(w.data(), "cmdView_0")->isEnabled());
        Child<QPushButton>(w.data(), "cmdView_0")->click();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.at(0).at(0).value<SelectedDate>(), (SelectedDate{2004, 3, 15}));
        // Notes are numbered from 1, so the second one is reported as 2.
        QCOMPARE(notes.at(0).at(1).toInt(), 2);
        QVERIFY(select.isEmpty()); // View leaves the calendar's selection alone

        QVERIFY(Child<QPushButton>(w.data(), "cmdView_1")->isEnabled());
        Child<QPushButton>(w.data(), "cmdView_1")->click();
        QCOMPARE(select.size(), 1);
        QCOMPARE(select.at(0).at(0).value<SelectedDate>(), (SelectedDate{2004, 3, 15}));

        // The month note goes to day 32.
        list->setCurrentRow(4);
        Child<QPushButton>(w.data(), "cmdView_1")->click();
        // Day 32 is no calendar date, so a QDate could not carry it; SelectedDate holds plain
        // numbers.
        QCOMPARE(select.last().at(0).value<SelectedDate>(), (SelectedDate{2004, 3, 32}));

        // A schedule at midnight of the shown month, viewed.
        const int midnight = int(listed(w.data()).indexOf("Schedule, 3/16/2004 at 12 AM"));
        list->setCurrentRow(midnight);
        select.clear();
        Child<QPushButton>(w.data(), "cmdView_0")->click();
        QCOMPARE(schedule.size(), 1);
        QCOMPARE(schedule.at(0).at(0).value<SelectedDate>(), (SelectedDate{2004, 3, 16}));
        // Hours run from 1 to 24, and 12 AM is 24, not 0. The 8 AM entry further down is reported
        // as 8.
        QCOMPARE(schedule.at(0).at(1).toInt(), 24);
        QVERIFY(select.isEmpty());

        // Viewing a schedule of a month the calendar does not hold goes to it,
        // so that what is typed in the editor is stored at the date found.
        list->setCurrentRow(int(listed(w.data()).indexOf("Schedule, 1/1/2010 at 8 AM")));
        Child<QPushButton>(w.data(), "cmdView_0")->click();
        // March 2004 is loaded, so the entry of January 2010 needs a date selection as well as the
        // schedule request; the midnight entry above needed none.
        QCOMPARE(select.size(), 1);
        QCOMPARE(select.at(0).at(0).value<SelectedDate>(), (SelectedDate{2010, 1, 1}));
        QCOMPARE(schedule.last().at(1).toInt(), 8);

        // A double click goes to the line's date.
        select.clear();
        QListWidgetItem *first = list->item(0);
        // visualItemRect() answers in viewport coordinates, so the mouse events go to the viewport
        // and not to the list itself.
        const QPoint at = list->visualItemRect(first).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        // The click and the double click together ask for the date once.
        QCOMPARE(select.size(), 1);
        QCOMPARE(select.at(0).at(0).value<SelectedDate>(), (SelectedDate{1998, 2, 1}));
    }

    void dateFinder()
    {
        Settings &s = AppSettings();
        // With no stored start date the window takes the date passed to it, here 1/31/2004. The
        // stored unit "4" shows as Months.
        s.search.dateFinderStart.clear();
        s.search.dateFinderInterval = QStringLiteral("1");
        s.search.dateFinderUnit = QStringLiteral("4");
        QPointer<DateFinderWindow> w = new DateFinderWindow(SelectedDate{2004, 1, 31});
        w->show();
        QSignalSpy select(w.data(), &DateFinderWindow::dateSelectionRequested);
        auto *start = Child<QLineEdit>(w, "Text2");
        auto *interval = Child<QLineEdit>(w, "Text1");
        QCOMPARE(start->text(), QStringLiteral("1/31/2004"));
        QCOMPARE(Child<QComboBox>(w, "Combo1")->currentText(), QStringLiteral("Months"));

        QTest::mouseClick(Child<QPushButton>(w, "Command1_0"), Qt::LeftButton);
        // One month after 31 January would be 31 February; the result is held to the last day of
        // that month, the 29th because 2004 is a leap year.
        QCOMPARE(Child<QLabel>(w, "Label2")->text(), QStringLiteral("Sunday, February 29, 2004"));
        QVERIFY(Child<QPushButton>(w, "cmdView")->isEnabled());
        QCOMPARE(s.search.dateFinderStart, QStringLiteral("1/31/2004"));

        // "+" and "-" step a number instead of being typed.
        interval->setFocus();
        // 5 goes to 6 with one plus and to 4 with two minuses. In a text that is no number, such
        // as "x", the plus is typed as an ordinary character.
        interval->setText(QStringLiteral("5"));
        QTest::keyClick(interval, Qt::Key_Plus, Qt::NoModifier);
        QCOMPARE(interval->text(), QStringLiteral("6"));
        QTest::keyClick(interval, Qt::Key_Minus, Qt::NoModifier);
        QTest::keyClick(interval, Qt::Key_Minus, Qt::NoModifier);
        QCOMPARE(interval->text(), QStringLiteral("4"));
        interval->setText(QStringLiteral("x"));
        QTest::keyClick(interval, Qt::Key_Plus, Qt::NoModifier);
        QCOMPARE(interval->text(), QStringLiteral("x+"));

        // One above the limit of 9999. A refused search disables cmdView, so an old result cannot
        // be opened, and leaves the stored interval at "1".
        interval->setText(QStringLiteral("10000"));
        QVERIFY(!w->findDate());
        QCOMPARE(m_prompter.texts().last(),
                 QStringLiteral("Please enter a number between -9999 and 9999"));
        QVERIFY(!Child<QPushButton>(w, "cmdView")->isEnabled());
        QCOMPARE(s.search.dateFinderInterval, QStringLiteral("1"));

        start->setText(QStringLiteral("1/1/0999"));
        // The interval is made valid again, so the message that follows can come only from the
        // start date, a year before the earliest one allowed.
        interval->setText(QStringLiteral("1"));
        QVERIFY(!w->findDate());
        QCOMPARE(m_prompter.texts().last(),
                 QStringLiteral("Please enter a date between Jan 1, 1000 and Dec 31, 9999."));

        // A double click puts today into the start date; the unit is kept at once.
        QTest::mouseDClick(start, Qt::LeftButton);
        QCOMPARE(start->text(), QStringLiteral("3/20/2004"));
        Child<QComboBox>(w, "Combo1")->setCurrentIndex(3);
        QCOMPARE(s.search.dateFinderUnit, QStringLiteral("3"));
        QVERIFY(w->findDate()); // Saturday + 1 weekday
        // Counting weekdays from Saturday the 20th skips Sunday, so one weekday on is Monday the
        // 22nd.
        QCOMPARE(w->result(), QDate(2004, 3, 22));
        // cmdView hands the date over through the signal and closes the window, which then deletes
        // itself.
        QTest::mouseClick(Child<QPushButton>(w, "cmdView"), Qt::LeftButton);
        QCOMPARE(select.size(), 1);
        QCOMPARE(select.at(0).at(0).value<SelectedDate>(), (SelectedDate{2004, 3, 22}));
        QTRY_VERIFY(w.isNull());
    }

    // Building the dialog already moves on from tip 14 to 15 and stores the number. Tip 15 is the
    // last one, so the next click wraps round to 1 instead of 16.
    void tipOfTheDay()
    {
        Settings &s = AppSettings();
        s.interface.lastTip = 14;
        s.interface.showTips = true;
        TipOfTheDayDialog dialog;
        QCOMPARE(dialog.tipNumber(), 15);
        QCOMPARE(s.interface.lastTip, 15);
        QCOMPARE(dialog.helpTopic(), HelpTopic::Printing);
        QVERIFY(
            Child<QPlainTextEdit>(&dialog, "Text1")
                ->toPlainText()
                .startsWith(
                    "Want to print out blank calendars to fill in later by hand?\n\nJust select "
                    "\"File -> Print Range\" and"));
        QTest::mouseClick(Child<QPushButton>(&dialog, "cmdNextTip"), Qt::LeftButton);
        QCOMPARE(s.interface.lastTip, 1);
        QCOMPARE(dialog.helpTopic(), HelpTopic::Actions);
        QTest::mouseClick(Child<QCheckBox>(&dialog, "chkShowTips"), Qt::LeftButton);
        QVERIFY(!s.interface.showTips);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Tellaro Tip of the day"));
        QCOMPARE(dialog.size(), QSize(391, 202));
    }

    void aboutBox()
    {
        UrlCatcher catcher;
        // Sends https pages to the catcher, so the test does not start a browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        AboutDialog fromMenu(nullptr, true);
        QCOMPARE(fromMenu.windowTitle(), VersionText());
        QTest::mouseClick(Child<QPushButton>(&fromMenu, "Command1"), Qt::LeftButton);
        QCOMPARE(catcher.urls, QList<QUrl>{AboutDialog::webPage()});
        QTest::mouseMove(Child<QPushButton>(&fromMenu, "Command1"));
        // The box has not been shown, so the move is also sent straight to the button, and the
        // same event serves both boxes.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Child<QPushButton>(&fromMenu, "Command1"), &move);
        QVERIFY(m_statusPane->text().startsWith("If you have an Internet connection"));

        // From the notification area: no status texts.
        m_statusPane->clear();
        AboutDialog fromTray(nullptr, false);
        QCoreApplication::sendEvent(Child<QPushButton>(&fromTray, "Command1"), &move);
        QVERIFY(m_statusPane->text().isEmpty());
        // A click on the logo closes the box.
        fromTray.show();
        QTest::mouseClick(Child<QLabel>(&fromTray, "Image2"), Qt::LeftButton);
        QVERIFY(!fromTray.isVisible());
        // The catcher is a local object, so its handler is taken out before the method returns.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
};

// The moc file is included below because classes with Q_OBJECT are defined in this source file;
// their meta-object code would otherwise be missing at link time.
TELLARO_GUI_TEST_MAIN(TestFindWindow)
#include "tst_findwindow.moc"
