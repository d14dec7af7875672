/*
 * Runs the real application through one long session: start on the default calendar, create "work"
 * as a copy through the menu and dialog, switch back and forth, delete it and quit. Each step
 * builds on the state left by the one before, so the order matters. Menu actions start the
 * switches, and the test waits for the application's signal and for the window's start-up work
 * before it looks at anything. Results are checked in the session state, the window and menu, the
 * stored settings and the bytes of the files.
 */
#include "app/application.h"
#include "scriptedprompter.h"
#include "core/settings/sessionstate.h"
#include "ui/calendar/calendarwindow.h"
#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "ui/calendar/calendarsmenu.h"
#include "ui/calendar/newcalendardialog.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "testenv.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace tellaro;

namespace {

// The files of a directory and their bytes.
QMap<QString, QByteArray> filesOf(const QString &dir)
{
    // The map is ordered by name, so keys() can be compared with a sorted list. Subdirectories are
    // left out, so "work" inside the application directory does not affect a comparison of the
    // default calendar's files. dir must end with a slash.
    QMap<QString, QByteArray> files;
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    for (const QString &n : names) {
        if (n != QLatin1String(".tellaro.lock")) // the open calendar's lock, not data
            files.insert(n, test::readFile(dir + n));
    }
    return files;
}

// Opens the settings afresh, to see what was stored for the next start and not what the session
// holds in memory.
QString storedActiveCalendar()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                    QStringLiteral("Norvale Software"), QStringLiteral("Tellaro"));
    return store.value(QStringLiteral("Calendars/ActiveCalendar")).toString();
}

} // namespace

class TestCalendarsEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void createSwitchAndDelete();

private:
    // Looks the action up at each call, since a switch can bring another window and a kept pointer
    // would then be stale. Returns null while there is no window.
    QAction *item(const char *name)
    {
        CalendarWindow *w = m_app->calendarWindow();
        return w ? w->findChild<QAction *>(QLatin1String(name)) : nullptr;
    }
    // Triggers a menu item and waits for the calendar window it leads to.
    bool switchBy(QAction *action)
    {
        // wait() reports signals that arrive after it is called, so the new calendar has to open
        // from the event loop and not inside trigger().
        QSignalSpy opened(m_app, &Application::calendarOpened);
        action->trigger();
        return opened.wait(5000) && settled();
    }
    // The window has done its start-up work, as before a user can reach a menu.
    bool settled()
    {
        // Around a switch there may be no window for a moment, so the pointer is tested before its
        // state.
        return QTest::qWaitFor([this] {
            return m_app->calendarWindow() && m_app->calendarWindow()->firstActivationDone();
        });
    }

    // Points to the application on the test function's stack and is valid while that function
    // runs.
    Application *m_app = nullptr;
};

void TestCalendarsEndToEnd::createSwitchAndDelete()
{
    // The date matches the data written below, so the window opens on March 2004 with those files
    // loaded.
    FixedClock clock(QDateTime(QDate(2004, 3, 15), QTime(10, 0)));
    Clock::setInstance(&clock);
    test::ScriptedPrompter prompter;
    prompter.questionsOnly = true; // "Yes" is 0; messages take no answer

    // The default calendar's data: a notes year and a schedule month written
    // by the store, another year and month, an audio note, and a file that is
    // not calendar data.
    const QString appDir = test::appDir();
    {
        // The store lives in its own block and is gone before the application opens the same
        // directory.
        CalendarStore store;
        store.setDataDir(appDir);
        QVERIFY(store.SwitchNotesYear(2004));
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        store.setNoteEntry(3, 15, QStringLiteral("Dentist"));
        store.setScheduleSlot(15, 9, 0, ScheduleSlot{QStringLiteral("Meeting"), {}, {}});
        QVERIFY(store.saveNotesYear());
        QVERIFY(store.saveScheduleMonth());
    }
    // Copies of files the store wrote itself serve as the other year and month, so they are valid
    // data under the names for 2003 and April 2004.
    QVERIFY(test::writeFile(appDir + QStringLiteral("TL2003.DAT"),
                            test::readFile(appDir + "TL2004.DAT")));
    QVERIFY(test::writeFile(appDir + QStringLiteral("042004.dat"),
                            test::readFile(appDir + "032004.dat")));
    QVERIFY(test::writeFile(appDir + QStringLiteral("03152004.wav"), "RIFF....WAVEfmt "));
    QVERIFY(test::writeFile(appDir + QStringLiteral("notes.txt"), "not calendar data"));

    Application app({});
    m_app = &app;
    QSignalSpy opened(&app, &Application::calendarOpened);
    // The start-up tip is tested with the find window.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Norvale Software"),
              QStringLiteral("Tellaro"))
        .setValue(QStringLiteral("Interface/useTips"), QStringLiteral("False"));
    QVERIFY(app.start());
    // The first calendar is open when start() returns, with no waiting; the later switches need
    // it.
    QCOMPARE(opened.count(), 1);
    QVERIFY(settled());
    QCOMPARE(sessionState().dataDir, appDir);
    QVERIFY(item("mnuFCal_Def")->isChecked());
    QVERIFY(!item("mnuFCal_User_0")->isVisible());
    const QString defaultTitle = app.calendarWindow()->windowTitle();
    QCOMPARE(defaultTitle, AppSettings().display.calendarTitle);

    // A change not yet saved belongs to what "copy current" copies.
    AppSettings().exchange.webDir = QStringLiteral("/srv/www/family/");
    // Exists in memory alone at this point. Finding it in the copied TL2004.DAT later proves that
    // it was saved before the files were copied.
    app.calendarWindow()->store().setNoteEntry(3, 16, QStringLiteral("Unsaved"));

    // File > Calendars > New: "work" as a copy, titled "Work diary".
    {
        QSignalSpy reopened(&app, &Application::calendarOpened);
        item("mnuFCal_New")->trigger();
        auto *dialog = app.calendarWindow()->findChild<NewCalendarDialog *>();
        // trigger() has returned while the dialog is still open, so the dialog does not block and
        // can be driven from here.
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->findChild<QLineEdit *>("Text1_0")->text(), QStringLiteral("NewCal"));
        dialog->findChild<QLineEdit *>("Text1_0")->setText(QStringLiteral("work"));
        dialog->findChild<QLineEdit *>("Text1_1")->setText(QStringLiteral("Work diary"));
        dialog->findChild<QRadioButton *>("Option1_1")->setChecked(true);
        dialog->findChild<QPushButton *>("Command1_0")->click();
        QVERIFY(reopened.wait(5000));
        QVERIFY(settled());
    }
    const QString work = appDir + QStringLiteral("work/");
    QCOMPARE(sessionState().activeCalendarName, QStringLiteral("work"));
    QCOMPARE(sessionState().dataDir, work);
    QCOMPARE(app.calendarWindow()->windowTitle(), QStringLiteral("Work diary"));
    QCOMPARE(AppSettings().exchange.webDir, QStringLiteral("/srv/www/family/"));
    QVERIFY(item("mnuFCal_User_0")->isVisible());
    QCOMPARE(item("mnuFCal_User_0")->text(), QStringLiteral("work"));
    QVERIFY(item("mnuFCal_User_0")->isChecked());
    QVERIFY(!item("mnuFCal_Def")->isChecked());
    const QMap<QString, QByteArray> defaultFiles = filesOf(appDir);
    const QMap<QString, QByteArray> workFiles = filesOf(work);
    // The order is that of the character codes: digits, capitals, small letters. notes.txt is
    // missing because it is not calendar data.
    QCOMPARE(workFiles.keys(), (QStringList{"03152004.wav", "032004.dat", "042004.dat",
                                            "TL2003.DAT", "TL2004.DAT", "tellaro.tlp"}));
    for (const QString &name : workFiles.keys()) {
        // The profile carries its own section name and title, so it is not a plain copy like the
        // rest.
        if (name != QLatin1String("tellaro.tlp"))
            QCOMPARE(workFiles.value(name), defaultFiles.value(name));
    }
    QVERIFY(workFiles.value("TL2004.DAT").contains("Unsaved"));
    QVERIFY(workFiles.value("tellaro.tlp").startsWith("[work]\r\nCalendarTitle=Work diary\r\n"));
    // The folder "work" did not exist, so no overwrite question was due.
    QVERIFY(prompter.asked.isEmpty());

    // Back to the default calendar, and to "work" again.
    QVERIFY(switchBy(item("mnuFCal_Def")));
    QCOMPARE(sessionState().dataDir, appDir);
    QCOMPARE(app.calendarWindow()->windowTitle(), defaultTitle);
    QCOMPARE(storedActiveCalendar(), QStringLiteral("Default"));
    QVERIFY(item("mnuFCal_Def")->isChecked());
    QVERIFY(!item("mnuFCal_User_0")->isChecked());
    QCOMPARE(app.calendarWindow()->store().notesYear().entry(3, 15), QStringLiteral("Dentist"));

    QVERIFY(switchBy(item("mnuFCal_User_0")));
    QCOMPARE(sessionState().dataDir, work);
    QCOMPARE(app.calendarWindow()->windowTitle(), QStringLiteral("Work diary"));
    QCOMPARE(storedActiveCalendar(), QStringLiteral("work"));
    QCOMPARE(app.calendarWindow()->store().notesYear().entry(3, 16), QStringLiteral("Unsaved"));

    // Delete "work": after the switch its directory is gone, the default
    // calendar's files are as they were.
    const QMap<QString, QByteArray> defaultBefore = filesOf(appDir);
    prompter.answers = {0};
    // Answering Yes leads back to the default calendar, so the deletion is awaited like any other
    // switch.
    QVERIFY(switchBy(item("mnuFCal_Del")));
    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral(
                 "Are you sure you want to delete the work calendar?\n\nThis cannot be undone!")});
    QCOMPARE(prompter.asked.first().title, QStringLiteral("Delete work"));
    QCOMPARE(sessionState().dataDir, appDir);
    QVERIFY(!QFileInfo::exists(work));
    QCOMPARE(filesOf(appDir), defaultBefore);
    QVERIFY(sessionState().userCalendars.isEmpty());
    QVERIFY(!item("mnuFCal_User_0")->isVisible());
    QVERIFY(item("mnuFCal_Def")->isChecked());

    // The default calendar cannot be deleted.
    prompter.asked.clear();
    // A refused deletion must leave this same window in place, without a reload behind the scenes.
    CalendarWindow *window = app.calendarWindow();
    item("mnuFCal_Del")->trigger();
    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral("You cannot delete the default calendar")});
    QVERIFY(!sessionState().reloadRequested);
    QCOMPARE(app.calendarWindow(), window);

    QSignalSpy finished(&app, &Application::finished);
    window->close();
    QVERIFY(finished.wait(5000));
    // Closing the window and quitting must not change the default calendar's files either.
    QCOMPARE(filesOf(appDir), defaultBefore);
    // Both objects live on this function's stack, so the global pointers to them are withdrawn
    // before it returns.
    Prompter::setInstance(nullptr);
    Clock::setInstance(nullptr);
}

TELLARO_GUI_TEST_MAIN(TestCalendarsEndToEnd)
#include "tst_calendars_e2e.moc"
