/*
 * Tests creating and deleting calendars against a scripted prompter and a scratch directory,
 * without starting the application. Each test arranges files and session state, drives the dialog
 * or the delete function, then compares three results: the prompts asked, the files on disk and
 * the request left in the session state. A successful creation or deletion does not switch
 * calendars here; it sets the pending name and the reload flag, and the tests read those. Session
 * state, settings and prompter are shared by the whole process, so they are put back to a known
 * start before every test row.
 */
#include "scriptedprompter.h"
#include "core/settings/sessionstate.h"
#include "ui/widgets/statustext.h"
#include "core/platform/prompter.h"
#include "ui/calendar/calendarsmenu.h"
#include "core/settings/calendarprofile.h"
#include "ui/calendar/newcalendardialog.h"
#include "core/settings/settings.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace tellaro;

namespace {

// Builds the expected refusal for one forbidden character: '/' gives "Invalid character (/) in
// calendar name." followed by the full list of characters. The list ends with a space after the
// bar, and the comparison includes it.
QString invalidCharacterMessage(QChar c)
{
    return QStringLiteral("Invalid character (") + c +
           QStringLiteral(
               ") in calendar name.\nPlease don't use characters \" + , . / : ; [ \\ ] | ");
}

// Lists files and directories, hidden ones too, sorted by name, so that comparing with an exact
// list also proves that nothing extra was left behind. A directory that does not exist gives an
// empty list as well.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

// Qt Test runs init() before and cleanup() after every test function and every data row. A slot
// ending in _data fills the table for the slot of the same name, which then runs once per row.
class TestCalendars : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void proposesFreeName_data();
    void proposesFreeName();
    void createsEmptyCalendarWithCurrentValues();
    void refusesNames_data();
    void refusesNames();
    void existingFolder_data();
    void existingFolder();
    void copyOntoActiveCalendarKeepsItsFiles();
    void unableToCreateDirectory();
    void showsTagsInStatusBar();
    void deleteChecks_data();
    void deleteChecks();

private:
    // Finds a control by object name at any depth below parent. A missing control ends the whole
    // run through qFatal, because QVERIFY returns without a value and so cannot be used in a
    // function that returns a pointer.
    template <typename T> T *child(QWidget *parent, const char *name)
    {
        T *w = parent->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    test::ScriptedPrompter m_prompter;
    // The application directory. File and calendar names are appended to it directly, so it has to
    // end with a slash.
    QString m_app;
};

void TestCalendars::init()
{
    m_app = test::appDir();
    // Leftovers would change later rows: a NewCal directory from one row would turn the next row's
    // proposal into NewCal1.
    QDir(m_app).removeRecursively();
    // deleteChecks() creates this directory and links to it from m_app. Removing m_app takes away
    // the link but not its target, so the target is removed by its own path.
    QDir(test::homeDir() + QStringLiteral("/outside")).removeRecursively();
    QVERIFY(QDir().mkpath(m_app));
    SessionState &app = sessionState();
    app.appDir = m_app;
    // The same directory for application and data, with the name "default", is the state of an
    // open default calendar.
    app.dataDir = m_app;
    app.activeCalendarName = QStringLiteral("default");
    // The next three fields are where creation and deletion leave their requests. Tests check that
    // they stay empty after a refusal, so a value left from an earlier row would show up as a
    // false request.
    app.pendingCalendar.clear();
    app.reloadRequested = false;
    app.calendarToRemove.clear();
    AppSettings() = Settings();
    // Whole lists of prompts are compared, so earlier ones must go. An unused answer would
    // otherwise be given to the next row's question.
    m_prompter.asked.clear();
    m_prompter.answers.clear();
    m_prompter.ticks.clear();
    m_prompter.questionsOnly = true; // "Yes" is 0, "No" 1; messages take no answer
    Prompter::setInstance(&m_prompter);
}

// Qt Test calls this after a failed test too, so the global pointer to m_prompter does not stay
// set between tests.
void TestCalendars::cleanup()
{
    Prompter::setInstance(nullptr);
}

// A present entry is a directory name, or a plain file when it starts with "file:".
void TestCalendars::proposesFreeName_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("nothing") << QStringList() << "NewCal";
    QTest::newRow("NewCal") << QStringList{"NewCal"} << "NewCal1";
    QTest::newRow("NewCal and NewCal1") << QStringList{"NewCal", "NewCal1"} << "NewCal2";
    // The plain name is tried before any number, so a taken NewCal1 does not matter while NewCal
    // is free.
    QTest::newRow("only NewCal1") << QStringList{"NewCal1"} << "NewCal";
    QTest::newRow("other case is another name") << QStringList{"newcal"} << "NewCal";
    QTest::newRow("a file blocks the name too") << QStringList{"file:NewCal"} << "NewCal1";
}

// Checks the proposal twice, from the static function and from the name box of a new dialog, which
// has to arrive at the same name without being told the directory.
void TestCalendars::proposesFreeName()
{
    QFETCH(QStringList, present);
    QFETCH(QString, proposed);
    for (const QString &p : present) {
        // mid(5) cuts off the five characters of "file:", so "file:NewCal" creates a file named
        // NewCal.
        if (p.startsWith(QLatin1String("file:")))
            QVERIFY(test::writeFile(m_app + p.mid(5), "x"));
        else
            QVERIFY(QDir().mkpath(m_app + p));
    }
    QCOMPARE(NewCalendarDialog::proposeCalendarName(m_app), proposed);
    NewCalendarDialog dialog;
    QCOMPARE(child<QLineEdit>(&dialog, "Text1_0")->text(), proposed);
}

void TestCalendars::createsEmptyCalendarWithCurrentValues()
{
    // With NewCal and NewCal1 taken, the dialog has to propose NewCal2.
    QVERIFY(QDir().mkpath(m_app + QStringLiteral("NewCal")));
    QVERIFY(QDir().mkpath(m_app + QStringLiteral("NewCal1")));
    // Data of the current calendar. The "empty" option is the preset one, so this file must not
    // turn up in the new directory.
    QVERIFY(test::writeFile(m_app + QStringLiteral("TL2004.DAT"), "Tellaro vs 1.81.00\r\n"));
    Settings &s = AppSettings();
    // The title is offered in the dialog and then typed over; the other two values have no control
    // used here and must reach the new profile by themselves.
    s.display.calendarTitle = QStringLiteral("Family");
    s.exchange.webDir = QStringLiteral("/srv/www/");
    s.exchange.ftpServer = QStringLiteral("ftp.example.org");

    NewCalendarDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("frmNewCal"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New Calendar options"));
    QCOMPARE(child<QLineEdit>(&dialog, "Text1_0")->text(), QStringLiteral("NewCal2"));
    QCOMPARE(child<QLineEdit>(&dialog, "Text1_1")->text(), QStringLiteral("Family"));
    QVERIFY(child<QRadioButton>(&dialog, "Option1_0")->isChecked());
    QVERIFY(!child<QRadioButton>(&dialog, "Option1_1")->isChecked());
    QVERIFY(child<QPushButton>(&dialog, "Command1_0")->isDefault());
    dialog.show();
    // Differs from "Family", so the checks below can tell the typed title from the one in the
    // current settings.
    child<QLineEdit>(&dialog, "Text1_1")->setText(QStringLiteral("Club diary"));
    child<QPushButton>(&dialog, "Command1_0")->click();

    QVERIFY(m_prompter.asked.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Creation asks for a switch but does not carry it out: name and flag are set, while the data
    // directory and active name checked further down still belong to the default calendar.
    QCOMPARE(sessionState().pendingCalendar, QStringLiteral("NewCal2"));
    QVERIFY(sessionState().reloadRequested);
    const QString dir = m_app + QStringLiteral("NewCal2/");
    // One entry in the directory proves both that the profile was written and that TL2004.DAT was
    // not copied.
    QCOMPARE(entries(dir), QStringList{QStringLiteral("tellaro.tlp")});
    // The raw bytes are compared to fix the section name, the order of the first keys and the CRLF
    // line ends.
    QVERIFY(test::readFile(dir + QStringLiteral("tellaro.tlp"))
                .startsWith("[NewCal2]\r\nCalendarTitle=Club diary\r\nhtmExpDir=/srv/www/\r\n"));
    // The current calendar's own values are left as they were.
    QCOMPARE(s.display.calendarTitle, QStringLiteral("Family"));
    QCOMPARE(sessionState().dataDir, m_app);
    QCOMPARE(sessionState().activeCalendarName, QStringLiteral("default"));

    // Reads the profile into a separate object, so the values must come from the file and not from
    // the settings in memory.
    Settings opened;
    QVERIFY(ReadCalendarProfile(opened, dir, QStringLiteral("NewCal2")));
    QCOMPARE(opened.display.calendarTitle, QStringLiteral("Club diary"));
    QCOMPARE(opened.exchange.ftpServer, QStringLiteral("ftp.example.org"));
    // NewCal and NewCal1 also exist, but as empty directories, and are not reported as calendars.
    QCOMPARE(DiscoverUserCalendars(m_app), QStringList{QStringLiteral("NewCal2")});
}

// Pairs each refused name with the one message it must produce. Where a name holds several
// forbidden characters, the row also fixes which of them is named.
void TestCalendars::refusesNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // The text is written out here without the helper, which gives an independent check of the
    // wording that the other rows build with it.
    QTest::newRow("point") << "work.old"
                           << "Invalid character (.) in calendar name.\nPlease don't use "
                              "characters \" + , . / : ; [ \\ ] | ";
    // The slash comes first in the name, yet the point is reported. In the next row the bar comes
    // first and the quote is reported. What counts is the order of the list in the message, not
    // the position in the name.
    QTest::newRow("point before slash") << "a/b.c" << invalidCharacterMessage(QLatin1Char('.'));
    QTest::newRow("quote first") << "x|y\"z" << invalidCharacterMessage(QLatin1Char('"'));
    QTest::newRow("slash") << "a/b" << invalidCharacterMessage(QLatin1Char('/'));
    QTest::newRow("dot") << "." << invalidCharacterMessage(QLatin1Char('.'));
    QTest::newRow("dot dot") << ".." << invalidCharacterMessage(QLatin1Char('.'));
    QTest::newRow("up and out") << "../evil" << invalidCharacterMessage(QLatin1Char('.'));
    QTest::newRow("backslash") << "a\\b" << invalidCharacterMessage(QLatin1Char('\\'));
    QTest::newRow("bracket") << "[x" << invalidCharacterMessage(QLatin1Char('['));
    QTest::newRow("colon") << "C:x" << invalidCharacterMessage(QLatin1Char(':'));
    QTest::newRow("bar") << "a|b" << invalidCharacterMessage(QLatin1Char('|'));
    QTest::newRow("empty") << ""
                           << "Please type a name for the new calendar.";
    // The reserved name is refused in any of the spellings tried, and the message repeats it as it
    // was typed.
    QTest::newRow("default") << "Default"
                             << "The name Default is reserved for the default calendar.";
    QTest::newRow("DEFAULT") << "DEFAULT"
                             << "The name DEFAULT is reserved for the default calendar.";
}

void TestCalendars::refusesNames()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    NewCalendarDialog dialog;
    dialog.show();
    auto *nameBox = child<QLineEdit>(&dialog, "Text1_0");
    nameBox->setText(name);
    // Puts the focus on the title box, so that finding it on the name box afterwards proves that
    // the refusal moved it there.
    child<QLineEdit>(&dialog, "Text1_1")->setFocus();
    QVERIFY(!dialog.createCalendar());

    QCOMPARE(m_prompter.texts(), QStringList{message});
    QCOMPARE(dialog.focusWidget(), nameBox);
    QVERIFY(dialog.isVisible());
    QVERIFY(!sessionState().reloadRequested);
    QVERIFY(sessionState().pendingCalendar.isEmpty());
    // The name is refused before anything is created on disk.
    QCOMPARE(entries(m_app), QStringList());
    // "../evil" would lead out of the application directory, so the home directory is searched as
    // well.
    QCOMPARE(entries(test::homeDir()).contains(QStringLiteral("evil")), false);
}

void TestCalendars::existingFolder_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

// Creates a calendar over a folder that already holds files, once for each answer to the warning.
void TestCalendars::existingFolder()
{
    QFETCH(bool, yes);
    const QString club = m_app + QStringLiteral("club/");
    // "old" and "new" tell the two data files apart after the copy, and keep.txt stands for a file
    // that is not calendar data.
    QVERIFY(test::writeFile(club + QStringLiteral("TL2004.DAT"), "old"));
    QVERIFY(test::writeFile(club + QStringLiteral("keep.txt"), "mine"));
    QVERIFY(test::writeFile(m_app + QStringLiteral("TL2004.DAT"), "new"));
    m_prompter.answers = {yes ? 0 : 1};

    NewCalendarDialog dialog;
    dialog.show();
    child<QLineEdit>(&dialog, "Text1_0")->setText(QStringLiteral("club"));
    child<QLineEdit>(&dialog, "Text1_1")->setText(QStringLiteral("Club"));
    // Chooses the copy option, so after Yes the current calendar's TL2004.DAT replaces the one in
    // club.
    child<QRadioButton>(&dialog, "Option1_1")->setChecked(true);
    QCOMPARE(dialog.createCalendar(), yes);

    QVERIFY(!m_prompter.asked.isEmpty());
    const PromptRequest question = m_prompter.asked.first();
    QCOMPARE(question.title, QStringLiteral("Path already exists!"));
    QCOMPARE(question.text,
             QStringLiteral("Folder ") + m_app +
                 QStringLiteral("club already exists.\n\nWarning: If you use this name, existing "
                                "files in the club directory\nmight be overwritten or deleted.  "
                                "Are you sure you want to do this?"));
    QCOMPARE(question.icon, PromptIcon::Question);
    QCOMPARE(question.buttons.size(), 2);
    // Button 1 is "No", so confirming the question without choosing leaves the folder alone.
    QCOMPARE(question.defaultButton, 1);
    // Holds for both answers: even after Yes, a file with no counterpart in the copied data is
    // kept.
    QCOMPARE(test::readFile(club + QStringLiteral("keep.txt")), QByteArray("mine"));
    if (yes) {
        QCOMPARE(m_prompter.asked.size(), 1);
        QCOMPARE(test::readFile(club + QStringLiteral("TL2004.DAT")), QByteArray("new"));
        QVERIFY(test::readFile(club + QStringLiteral("tellaro.tlp"))
                    .startsWith("[club]\r\nCalendarTitle=Club\r\n"));
        QCOMPARE(sessionState().pendingCalendar, QStringLiteral("club"));
        QVERIFY(sessionState().reloadRequested);
    } else {
        // value(1) gives an empty string when there is no second message, so the comparison fails
        // cleanly instead of reading past the end of the list.
        QCOMPARE(m_prompter.texts().value(1), QStringLiteral("New calendar generation cancelled"));
        QCOMPARE(m_prompter.asked.size(), 2);
        QCOMPARE(test::readFile(club + QStringLiteral("TL2004.DAT")), QByteArray("old"));
        QVERIFY(!QFile::exists(club + QStringLiteral("tellaro.tlp")));
        QVERIFY(!sessionState().reloadRequested);
        QVERIFY(dialog.isVisible());
    }
}

void TestCalendars::copyOntoActiveCalendarKeepsItsFiles()
{
    // Creating "club" again while it is open, as a copy: the files must not be
    // copied onto themselves (and so lost).
    const QString club = m_app + QStringLiteral("club/");
    QVERIFY(test::writeFile(club + QStringLiteral("TL2004.DAT"), "notes"));
    QVERIFY(test::writeFile(club + QStringLiteral("03152004.wav"), "RIFF"));
    sessionState().activeCalendarName = QStringLiteral("club");
    // The folder that the name "club" leads to is now also the source of the copy.
    sessionState().dataDir = club;
    // The folder exists, so the usual warning appears and is answered with Yes.
    m_prompter.answers = {0};

    NewCalendarDialog dialog;
    child<QLineEdit>(&dialog, "Text1_0")->setText(QStringLiteral("club"));
    child<QRadioButton>(&dialog, "Option1_1")->setChecked(true);
    QVERIFY(dialog.createCalendar());
    QCOMPARE(test::readFile(club + QStringLiteral("TL2004.DAT")), QByteArray("notes"));
    QCOMPARE(test::readFile(club + QStringLiteral("03152004.wav")), QByteArray("RIFF"));
}

void TestCalendars::unableToCreateDirectory()
{
    // A plain file with the calendar's name makes creating the directory fail. It does not count
    // as an existing folder: the single message expected below is the failure, without the
    // overwrite question before it.
    QVERIFY(test::writeFile(m_app + QStringLiteral("club"), "a file, not a directory"));
    NewCalendarDialog dialog;
    child<QLineEdit>(&dialog, "Text1_0")->setText(QStringLiteral("club"));
    QVERIFY(!dialog.createCalendar());
    QCOMPARE(m_prompter.texts(),
             QStringList{QStringLiteral(
                 "Sorry, unable to create calendar directory!\n\nCalendar generation cancelled.")});
    QVERIFY(!sessionState().reloadRequested);
    QCOMPARE(test::readFile(m_app + QStringLiteral("club")), QByteArray("a file, not a directory"));
}

void TestCalendars::showsTagsInStatusBar()
{
    AppSettings().interface.showStatusBar = true;
    QLabel pane;
    // A local label takes the place of the main window's status pane and receives the help texts.
    RegisterStatusTextLabel(&pane);
    NewCalendarDialog dialog;
    dialog.show();
    // Focus and mouse events are reliable once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // The title box is focused first so that the later move to the name box is a real focus
    // change; focusing a widget that already has the focus sends no event.
    child<QLineEdit>(&dialog, "Text1_1")->setFocus();
    QCOMPARE(pane.text(),
             QStringLiteral("Same as 'calendar title' option in display preferences."));
    child<QLineEdit>(&dialog, "Text1_0")->setFocus();
    QCOMPARE(pane.text(), QStringLiteral("Name of the new calendar"));

    auto *copy = child<QRadioButton>(&dialog, "Option1_1");
    // The centre of the option is converted to the dialog's coordinates because the move is made
    // on the dialog. The text is waited for, as the hover is handled in the event loop.
    QTest::mouseMove(&dialog, copy->mapTo(&dialog, copy->rect().center()));
    QTRY_COMPARE(pane.text(),
                 QStringLiteral("Copy data files from the current calendar to the new calendar"));
    // The dialog's bare background clears the text.
    QTest::mouseMove(&dialog, QPoint(1, dialog.height() - 2));
    QTRY_COMPARE(pane.text(), QString());
    // pane is destroyed at the end of this function, so the global pointer to it is withdrawn
    // first.
    RegisterStatusTextLabel(nullptr);
}

// Each row sets an active name and a data directory that may or may not belong together, and lists
// all messages expected in order. "confirmed" is the one row where the calendar may be removed.
void TestCalendars::deleteChecks_data()
{
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("dataDir"); // relative to AppDir
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("removes");

    const QString question = QStringLiteral("Are you sure you want to delete the %1 calendar?\n\n"
                                            "This cannot be undone!");
    const QString notActive = QStringLiteral("Sorry, but %1 doesn't appear to be active.");
    const QString noDefault = QStringLiteral("You cannot delete the default calendar");
    // This row and the next two are refused before any question is asked, so the prepared Yes
    // stays unused. An empty name counts as the default calendar.
    QTest::newRow("default") << "default"
                             << "" << QList<bool>{true} << QStringList{noDefault} << false;
    QTest::newRow("empty name") << ""
                                << "" << QList<bool>{true} << QStringList{noDefault} << false;
    QTest::newRow("DEFAULT") << "DEFAULT"
                             << "" << QList<bool>{true} << QStringList{noDefault} << false;
    QTest::newRow("answer No") << "work"
                               << "work/" << QList<bool>{false} << QStringList{question.arg("work")}
                               << false;
    QTest::newRow("confirmed") << "work"
                               << "work/" << QList<bool>{true} << QStringList{question.arg("work")}
                               << true;
    // Name and directory disagree, so Yes is followed by the "doesn't appear to be active" message
    // and nothing is marked for removal.
    QTest::newRow("data elsewhere")
        << "work"
        << "club/" << QList<bool>{true} << QStringList{question.arg("work"), notActive.arg("work")}
        << false;
    // deleteChecks() creates no directory "gone". The question is still asked, but nothing is
    // requested after it and no second message appears.
    QTest::newRow("directory gone")
        << "gone"
        << "gone/" << QList<bool>{true} << QStringList{question.arg("gone")} << false;
    // The last part of the path matches the name, but the directory does not lie directly below
    // the application directory.
    QTest::newRow("nested deeper")
        << "work"
        << "club/work/" << QList<bool>{true}
        << QStringList{question.arg("work"), notActive.arg("work")} << false;
    // "homework/" ends with "work/", so comparing the ends of the strings would wrongly accept it.
    QTest::newRow("name only inside")
        << "work"
        << "homework/" << QList<bool>{true}
        << QStringList{question.arg("work"), notActive.arg("work")} << false;
    // The empty relative path makes the data directory the application directory itself, which
    // holds the default calendar and must not be removed.
    QTest::newRow("program directory")
        << "calendar"
        << "" << QList<bool>{true}
        << QStringList{question.arg("calendar"), notActive.arg("calendar")} << false;
    // The name and place are right, but "linked" is a symbolic link to a directory elsewhere,
    // whose files must not be deleted.
    QTest::newRow("link out") << "linked"
                              << "linked/" << QList<bool>{true}
                              << QStringList{question.arg("linked"), notActive.arg("linked")}
                              << false;
}

void TestCalendars::deleteChecks()
{
    QFETCH(QString, active);
    QFETCH(QString, dataDir);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, messages);
    QFETCH(bool, removes);

    for (const char *dir : {"work", "club/work", "homework"})
        QVERIFY(test::writeFile(m_app + QLatin1String(dir) + QStringLiteral("/TL2004.DAT"), "x"));
    const QString outside = test::homeDir() + QStringLiteral("/outside");
    QVERIFY(test::writeFile(outside + QStringLiteral("/TL2004.DAT"), "theirs"));
    // Creating the link fails if one is already there, so this depends on init() having emptied
    // the application directory.
    QVERIFY(QFile::link(outside, m_app + QStringLiteral("linked")));
    sessionState().activeCalendarName = active;
    sessionState().dataDir = m_app + dataDir;
    for (bool yes : answers)
        m_prompter.answers.append(yes ? 0 : 1);

    // Answers arrive through the prompter and the outcome is read from the session state.
    DeleteCalendar(nullptr);

    QCOMPARE(m_prompter.texts(), messages);
    // Rows that are refused at once have no question to examine, so title, default button and icon
    // are checked just for the others.
    if (m_prompter.asked.size() > 0 && messages.first().startsWith(QLatin1String("Are you"))) {
        QCOMPARE(m_prompter.asked.first().title, QStringLiteral("Delete ") + active);
        QCOMPARE(m_prompter.asked.first().defaultButton, 1);
        QCOMPARE(m_prompter.asked.first().icon, PromptIcon::Question);
    }
    // A confirmed deletion is a request: the directory to remove is noted, and a reload into
    // "Default" is asked for.
    if (removes) {
        QCOMPARE(sessionState().calendarToRemove, sessionState().dataDir);
        QCOMPARE(sessionState().pendingCalendar, QStringLiteral("Default"));
        QVERIFY(sessionState().reloadRequested);
    } else {
        QVERIFY(sessionState().calendarToRemove.isEmpty());
        QVERIFY(!sessionState().reloadRequested);
    }
    // Checked in every row, since the link to this directory is present in all of them.
    QCOMPARE(test::readFile(outside + QStringLiteral("/TL2004.DAT")), QByteArray("theirs"));
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated .moc file has to be included
// below it.
TELLARO_GUI_TEST_MAIN(TestCalendars)
#include "tst_calendars.moc"
