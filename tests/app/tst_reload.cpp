/*
 * Drives one Application through two data directories in a single process and checks the shared
 * sessionState() after each step. It starts on test::appDir(), reloads into a work/ folder below
 * it, then reloads back with that folder marked for removal. Closing the window with no reload
 * requested must then end the program. Each step builds on the state the previous one left, so
 * their order matters.
 */
#include "app/application.h"
#include "core/settings/sessionstate.h"
#include "ui/calendar/splashwindow.h"
#include "ui/calendar/calendarwindow.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace tellaro;

class TestReload : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void switchesBetweenTwoDataDirectories();
};

void TestReload::switchesBetweenTwoDataDirectories()
{
    Application app({});
    QSignalSpy opened(&app, &Application::calendarOpened);
    // The start-up tip is tested with the find window.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Norvale Software"),
              QStringLiteral("Tellaro"))
        .setValue(QStringLiteral("Interface/useTips"), QStringLiteral("False"));
    QVERIFY(app.start());
    QCOMPARE(opened.count(), 1);
    QCOMPARE(sessionState().dataDir, test::appDir());

    const QString work = test::appDir() + QStringLiteral("work/");
    QVERIFY(QDir().mkpath(work));
    QVERIFY(test::writeFile(work + QStringLiteral("TL2004.DAT"), "Tellaro vs 1.81.00\r\n"));

    QString splashText;
    // Sampled while the signal is being delivered, and kept only if a splash exists at that
    // moment.
    connect(&app, &Application::calendarOpened, this, [&] {
        if (app.splash())
            splashText = app.splash()->activity();
    });
    CalendarWindow *first = app.calendarWindow();
    QSignalSpy gone(first, &CalendarWindow::unloaded);
    app.requestReload(QStringLiteral("work"));
    // wait() counts only signals that arrive while it runs, so the reload has to complete from the
    // event loop, not inside requestReload().
    QVERIFY(opened.wait(5000));
    QCOMPARE(gone.count(), 1);
    QCOMPARE(sessionState().dataDir, work);
    QCOMPARE(sessionState().activeCalendarName, QStringLiteral("work"));
    QVERIFY(!sessionState().reloadRequested);
    QVERIFY(sessionState().pendingCalendar.isEmpty());
    QCOMPARE(splashText, QStringLiteral("Reloading calendar..."));
    QVERIFY(app.calendarWindow() && app.calendarWindow() != first);

    // Deleting the active calendar: its files and directory go after the switch.
    sessionState().calendarToRemove = sessionState().dataDir;
    app.requestReload(QStringLiteral("Default"));
    QVERIFY(opened.wait(5000));
    QCOMPARE(sessionState().dataDir, test::appDir());
    QVERIFY(!QDir(work).exists());
    QVERIFY(sessionState().calendarToRemove.isEmpty());
    // The removed folder lay inside this one, so the deletion must not reach its parent.
    QVERIFY(QDir(test::appDir()).exists());

    // Closing without a reload ends the program.
    QSignalSpy finished(&app, &Application::finished);
    app.calendarWindow()->close();
    QVERIFY(finished.wait(5000));
}

TELLARO_GUI_TEST_MAIN(TestReload)
#include "tst_reload.moc"
