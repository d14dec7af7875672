// The calendar on a real X display with a real window manager (openbox) and,
// where wanted, a real tray host (trayer), both started here and stopped
// after each test: hiding in the tray and coming back by a double-click on
// the icon, staying minimised without a tray, the opacity and the on-top
// state as the X server and the window manager record them.
#include "app/application.h"
#include "app/editorwindows.h"
#include "core/platform/clock.h"
#include "core/platform/startuptexts.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "calendartest.h"
#include "modaldialog.h"
#include "testenv.h"
#include "ui/calendar/calendartray.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/editors/noteseditor.h"
#include "x11pointer.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <optional>

using namespace tellaro;

// Checks the calendar's window against what the X server and the window manager report, read with
// xprop, xwininfo and xdotool, beside what Qt believes. One window manager serves the whole run,
// while a tray host is started only by the tests that need it and stopped in cleanup. Most steps
// cross several processes, so the tests poll for a result instead of expecting it at once.
// Minimising goes through the window manager and tray clicks through the real pointer.
class TestDesktopX11 : public QObject, public test::CalendarTest
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void trayHidesAndDoubleClickRestores_data();
    void trayHidesAndDoubleClickRestores();
    void trayMenuShowsNotesOnToday();
    void withoutTrayTheWindowStaysMinimised_data();
    void withoutTrayTheWindowStaysMinimised();
    void trayHostGoneBringsTheWindowBack();
    void restoredWhileHiddenShowsTheWindow();
    void opacityAsTheServerSeesIt();
    void onTopAsTheWindowManagerKeepsIt();

private:
    // The program's standard output, empty when it failed.
    static QString run(const QString &program, const QStringList &args)
    {
        // A failed run gives the same empty text as one without output, so callers look for an
        // expected word and a failure counts as "not there".
        return test::RunServingX(program, args).value_or(QString());
    }
    QString property(QWidget *window, const char *name);
    // The alpha of _NET_WM_WINDOW_OPACITY, 255 when the window has none.
    int opacity(QWidget *window);
    bool startWindowManager();
    bool startTrayHost();
    void stopTrayHost();
    void openCalendar();
    QWidget *trayIconWindow() const;
    // Where the tray host shows the icon, as the X server reports it.
    std::optional<QPoint> trayIconCentre();
    bool clickTrayIcon(int button, int clicks);
    bool minimiseThroughWindowManager();

    FixedClock m_clock{QDateTime(QDate(2004, 3, 15), QTime(9, 0))};
    QProcess m_wm;
    QProcess m_trayHost;
};

// Returns xprop's whole line, name and type included; callers search it for a word or cut the
// value out.
QString TestDesktopX11::property(QWidget *window, const char *name)
{
    return run(QStringLiteral("xprop"), {"-id", test::Xid(window), QLatin1String(name)});
}

// The property is a 32-bit number in which 4294967295 is opaque, scaled here to 0..255: 3873892070
// gives 230. -1 means that xprop gave no usable answer, which no expected alpha equals, so a
// polling caller tries again.
int TestDesktopX11::opacity(QWidget *window)
{
    const QString out = property(window, "_NET_WM_WINDOW_OPACITY");
    const int eq = out.indexOf(QLatin1String(" = "));
    if (eq < 0)
        return out.contains(QLatin1String("not found")) ? 255 : -1;
    // Read as a double because values above 2147483647 do not fit an int. The offset of 3 skips
    // the " = " itself.
    const double value = out.mid(eq + 3).trimmed().toDouble();
    return int(std::lround(value * 255.0 / 4294967295.0));
}

// With --replace openbox takes over from a window manager that is already running. A started
// process does not manage windows yet, so the wait goes on until the root window names one.
bool TestDesktopX11::startWindowManager()
{
    m_wm.start(QStringLiteral("openbox"), {"--sm-disable", "--replace"});
    if (!m_wm.waitForStarted(5000))
        return false;
    // The window manager announces itself on the root window.
    return QTest::qWaitFor(
        [this] {
            return run(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"})
                .contains(QLatin1String("window id"));
        },
        10000);
}

// Success needs more than a running trayer: Qt in this process must have noticed the tray, since
// the calendar's behaviour depends on that.
bool TestDesktopX11::startTrayHost()
{
    m_trayHost.start(QStringLiteral("trayer"), {"--edge", "bottom", "--align", "right", "--widthtype", "pixel",
                                                "--width", "120", "--height", "32", "--transparent", "false",
                                                "--SetDockType", "true", "--expand", "false"});
    return m_trayHost.waitForStarted(5000) &&
           QTest::qWaitFor([] { return CalendarTray::trayPresent(); }, 10000);
}

// Returns at once when no host runs, so cleanup can call it after a test that started none or has
// already stopped its own. A host that ignores terminate for five seconds is killed.
void TestDesktopX11::stopTrayHost()
{
    if (m_trayHost.state() == QProcess::NotRunning)
        return;
    m_trayHost.terminate();
    if (!m_trayHost.waitForFinished(5000)) {
        m_trayHost.kill();
        m_trayHost.waitForFinished(5000);
    }
    // Until Qt has seen the host go, the next test would find the old one.
    (void)QTest::qWaitFor([] { return !CalendarTray::trayPresent(); }, 10000);
}

// When a check fails here, Qt Test skips the test functions, so none of them runs without an X
// display or a window manager.
void TestDesktopX11::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X display");
    Clock::setInstance(&m_clock);
    sessionState().activeCalendarName = QStringLiteral("default");
    QVERIFY(startWindowManager());
}

void TestDesktopX11::init()
{
    resetSession();
    sessionState().appDir = test::appDir();
}

// The editors are closed ahead of the calendar. A test that failed before opening one has no
// m_cal, and then there are no editors to close.
void TestDesktopX11::cleanup()
{
    if (m_cal)
        m_editors->closeAll();
    closeCalendar();
    stopTrayHost();
}

// The window manager goes last, after the tests that share it, with the same terminate-then-kill
// order as the tray host.
void TestDesktopX11::cleanupTestCase()
{
    m_wm.terminate();
    if (!m_wm.waitForFinished(5000)) {
        m_wm.kill();
        m_wm.waitForFinished(5000);
    }
}

// Hides the base class's function of the same name, so the tests here get a window of fixed size
// and position.
void TestDesktopX11::openCalendar()
{
    CalendarTest::openCalendar(QSize(760, 560), QPoint(100, 100));
}

// Qt's tray icon window has a private class, so it is found by class name among the top-level
// windows. The result is null while no icon is shown.
QWidget *TestDesktopX11::trayIconWindow() const
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QSystemTrayIconSys") && w->isVisible())
            return w;
    return nullptr;
}

// With --sync xdotool waits for the change. The request passes through the window manager, as it
// would when a user minimises the window.
bool TestDesktopX11::minimiseThroughWindowManager()
{
    return test::Xdotool({"windowminimize", "--sync", test::Xid(m_cal)});
}

// The icon's window sits inside the tray host's, so its place is asked from the server and not
// from Qt. The answer comes as lines such as X=700 and WIDTH=32, which give a centre at 716.
std::optional<QPoint> TestDesktopX11::trayIconCentre()
{
    QWidget *icon = trayIconWindow();
    if (!icon)
        return std::nullopt;
    const QString shell = run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", test::Xid(icon)});
    QHash<QString, int> g;
    for (const QString &line : shell.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        g.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).toInt());
    // A failed command leaves the table empty and value() then gives 0, so this also catches a
    // missing answer.
    if (g.value(QStringLiteral("WIDTH")) <= 0)
        return std::nullopt;
    return QPoint(g.value(QStringLiteral("X")) + g.value(QStringLiteral("WIDTH")) / 2,
                  g.value(QStringLiteral("Y")) + g.value(QStringLiteral("HEIGHT")) / 2);
}

// Nothing is clicked when the icon has no known place or the pointer could not be moved. Buttons
// carry X numbers, 1 for left and 3 for right, and the 60 ms between clicks is short enough for a
// double-click.
bool TestDesktopX11::clickTrayIcon(int button, int clicks)
{
    const std::optional<QPoint> centre = trayIconCentre();
    return centre &&
           test::Xdotool(test::MoveTo(*centre)) &&
           test::Xdotool({"click", "--repeat", QString::number(clicks), "--delay", "60", QString::number(button)});
}

// Both rows go through the same steps and differ only in whether the window comes back maximised.
void TestDesktopX11::trayHidesAndDoubleClickRestores_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("previous size") << false;
    QTest::newRow("TBarFS maximises") << true;
}

void TestDesktopX11::trayHidesAndDoubleClickRestores()
{
    QFETCH(bool, fullScreen);
    QVERIFY(startTrayHost());
    AppSettings().interface.hideInTray = true;
    AppSettings().interface.trayOpensMaximised = fullScreen;
    openCalendar();
    // A notes editor is opened first, to see that it is minimised along with the calendar.
    m_cal->action(QStringLiteral("mnuWNotes"))->trigger();
    NotesEditor *notes = m_editors->notesEditor();
    QVERIFY(notes);
    QTRY_VERIFY(notes->isVisible());

    QVERIFY(minimiseThroughWindowManager());
    QTRY_VERIFY_WITH_TIMEOUT(m_cal->isInTray(), 10000);
    QTRY_VERIFY(!m_cal->isVisible());
    QVERIFY(m_cal->tray()->isShown());
    QTRY_VERIFY(notes->isMinimized()); // the editors go down with the calendar
    // The server's own view: a window hidden in the tray must be unmapped there, not just marked
    // hidden in Qt.
    QTRY_VERIFY(run(QStringLiteral("xwininfo"), {"-id", test::Xid(m_cal)})
                    .contains(QLatin1String("IsUnMapped")));
    // The icon sits in the tray host's window, shown.
    QWidget *icon = trayIconWindow();
    QVERIFY(icon);
    QTRY_VERIFY(run(QStringLiteral("xwininfo"), {"-id", test::Xid(icon)})
                    .contains(QLatin1String("IsViewable")));
    // xwininfo names the parent on one line, and the text after its label is cut out. An icon
    // taken in by the host has the host's window as parent; one left alone would have the root
    // window.
    const QString tree = run(QStringLiteral("xwininfo"), {"-tree", "-id", test::Xid(icon)});
    const QString parent = tree.section(QLatin1String("Parent window id:"), 1).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(!parent.isEmpty() && !parent.contains(QLatin1String("root window")), qPrintable(tree));

    // As with the menu: a double-click while the host still settles the icon
    // can be lost, so it comes again until the window shows.
    for (int attempt = 0; attempt < 3 && !m_cal->isVisible(); ++attempt) {
        QVERIFY(clickTrayIcon(1, 2));
        (void)QTest::qWaitFor([this] { return m_cal->isVisible(); }, 3000);
    }
    QVERIFY(m_cal->isVisible());
    QTRY_VERIFY(!m_cal->isMinimized());
    // Without trayOpensMaximised the window must come back unmaximised, so the comparison checks
    // both rows.
    QTRY_COMPARE(m_cal->isMaximized(), fullScreen);
    QVERIFY(!m_cal->isInTray());
    QVERIFY(!m_cal->tray()->isShown());
    QTRY_VERIFY(property(m_cal, "WM_STATE")
                    .contains(QLatin1String("Normal")));
}

// Another date is selected first, so the last date check shows that "Show Notes" moves the
// selection to the clock's today, 15 March.
void TestDesktopX11::trayMenuShowsNotesOnToday()
{
    QVERIFY(startTrayHost());
    openCalendar();
    m_cal->selectDate(SelectedDate{2, 1, 2004});
    QVERIFY(minimiseThroughWindowManager());
    QTRY_VERIFY_WITH_TIMEOUT(m_cal->isInTray(), 10000);
    QTRY_VERIFY(trayIconWindow());
    // The icon's menu, opened with the right button, then "Show Notes".
    // The host may still be embedding the new icon when the first click comes.
    QMenu *menu = m_cal->tray()->menu();
    for (int attempt = 0; attempt < 3 && !menu->isVisible(); ++attempt) {
        QVERIFY(clickTrayIcon(3, 1));
        (void)QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000);
    }
    QVERIFY(menu->isVisible());
    QAction *showNotes = m_cal->tray()->action(QStringLiteral("mnuTBNotes"));
    // The item's place comes from the menu's own layout, mapped to the screen, so that the real
    // pointer can click it.
    const QPoint item = menu->mapToGlobal(menu->actionGeometry(showNotes).center());
    QVERIFY(test::Xdotool(test::MoveTo(item)));
    QVERIFY(test::Xdotool({"click", "1"}));
    QTRY_VERIFY(m_editors->notesEditor() && m_editors->notesEditor()->isVisible());
    QCOMPARE(m_cal->selectedDate().toDate(), QDate(2004, 3, 15));
    QVERIFY(m_cal->tray()->action(QStringLiteral("mnuTBAbout"))->isEnabled()); // the about box is wired
}

// Hiding needs both a tray host and the setting. Each row takes away one of the two and leaves the
// other in place.
void TestDesktopX11::withoutTrayTheWindowStaysMinimised_data()
{
    QTest::addColumn<bool>("trayHost");
    QTest::addColumn<bool>("toTray");
    QTest::newRow("no tray host") << false << true;
    QTest::newRow("Minimize to TaskBar off") << true << false;
}

void TestDesktopX11::withoutTrayTheWindowStaysMinimised()
{
    QFETCH(bool, trayHost);
    QFETCH(bool, toTray);
    if (trayHost)
        QVERIFY(startTrayHost());
    else
        QVERIFY(!CalendarTray::trayPresent());
    AppSettings().interface.hideInTray = toTray;
    openCalendar();
    QVERIFY(minimiseThroughWindowManager());
    QTRY_VERIFY(m_cal->isMinimized());
    QTest::qWait(500); // time for a wrong hide to happen
    // Qt counts a minimised window as visible, so this tells a minimised window from a hidden one.
    QVERIFY(m_cal->isVisible());
    QVERIFY(!m_cal->isInTray());
    QVERIFY(!m_cal->tray()->isShown());
    QVERIFY(property(m_cal, "WM_STATE").contains(QLatin1String("Iconic")));
}

void TestDesktopX11::restoredWhileHiddenShowsTheWindow()
{
    // A window manager's late state report can restore the window while it
    // is hidden in the tray: the icon goes, so the window must show.
    QVERIFY(startTrayHost());
    openCalendar();
    QVERIFY(minimiseThroughWindowManager());
    QTRY_VERIFY_WITH_TIMEOUT(m_cal->isInTray(), 10000);
    QTRY_VERIFY(!m_cal->isVisible());
    // Changing the state of a hidden window does not show it, and the test calls no show, so the
    // calendar has to do that itself.
    m_cal->setWindowState(Qt::WindowNoState);
    QTRY_VERIFY(m_cal->isVisible());
    QVERIFY(!m_cal->isInTray());
    QVERIFY(!m_cal->tray()->isShown());
}

// With the host gone there is no icon left to click, so the hidden window must return by itself.
void TestDesktopX11::trayHostGoneBringsTheWindowBack()
{
    QVERIFY(startTrayHost());
    openCalendar();
    QVERIFY(minimiseThroughWindowManager());
    QTRY_VERIFY_WITH_TIMEOUT(m_cal->isInTray(), 10000);
    QTRY_VERIFY(!m_cal->isVisible());
    stopTrayHost();
    QTRY_VERIFY_WITH_TIMEOUT(m_cal->isVisible(), 10000);
    // It comes back minimised, the state the user had put it in, and can be restored through the
    // window manager.
    QVERIFY(m_cal->isMinimized());
    QVERIFY(!m_cal->isInTray());
    QTRY_VERIFY(property(m_cal, "WM_STATE")
                    .contains(QLatin1String("Iconic")));
}

// The notes editor stays open throughout, so each change in the preferences has to reach a window
// that is already on screen.
void TestDesktopX11::opacityAsTheServerSeesIt()
{
    openCalendar();
    m_cal->action(QStringLiteral("mnuWNotes"))->trigger();
    NotesEditor *notes = m_editors->notesEditor();
    QVERIFY(notes);
    QTRY_VERIFY(notes->isVisible());
    QCOMPARE(opacity(m_cal), 255);
    QCOMPARE(opacity(notes), 255);

    // Set in the display preferences as a user does; alphas by the rule
    // 255 - level * 2.55, other windows a quarter back towards opaque.
    const struct { const char *level; bool all; int calendar; int editor; } cases[] = {
        {"10", true, 230, 236}, {"40", true, 153, 179}, {"40", false, 153, 255},
        {"85", false, 38, 255}, {"85", true, 38, 92},   {"0", true, 255, 255},
    };
    for (const auto &c : cases) {
        const QByteArray what = QByteArray(c.level) + (c.all ? " all windows" : " calendar");
        // The lambda works on the preferences dialog while it is open, and the click on Command1_0
        // puts the values into force.
        QVERIFY2(test::InDialog(m_cal->action(QStringLiteral("mnuPrefD")), "frmFCOpt", [&c](QDialog *d) {
                     d->findChild<QLineEdit *>(QStringLiteral("txTransp"))->setText(QLatin1String(c.level));
                     d->findChild<QRadioButton *>(c.all ? QStringLiteral("optTrans_1") : QStringLiteral("optTrans_0"))
                         ->click();
                     d->findChild<QPushButton *>(QStringLiteral("Command1_0"))->click();
                 }),
                 what.constData());
        QTRY_COMPARE(opacity(m_cal), c.calendar);
        QTRY_COMPARE(opacity(notes), c.editor);
    }

    // A dialog opened now follows the calendar too.
    QVERIFY(test::InDialog(m_cal->action(QStringLiteral("mnuPrefD")), "frmFCOpt", [](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("txTransp"))->setText(QStringLiteral("40"));
        d->findChild<QPushButton *>(QStringLiteral("Command1_0"))->click();
    }));
    // A failed check inside the lambda leaves only the lambda, so the alpha is carried out and
    // compared again in the test. 179 is the editor's value for level 40: 153 plus a quarter of
    // 102, rounded.
    int dialogAlpha = -1;
    QVERIFY(test::InDialog(m_cal->action(QStringLiteral("mnuPrefA")), "frmAPrefs",
                     [&](QDialog *d) { QTRY_COMPARE((dialogAlpha = opacity(d)), 179); }));
    QCOMPARE(dialogAlpha, 179);
}

// Goes through the setting on and then off, each time with a dialog and a newly opened editor, and
// at last switches it on with an editor already open.
void TestDesktopX11::onTopAsTheWindowManagerKeepsIt()
{
    openCalendar();
    // Reads the state the window manager keeps on the window, not Qt's flags. A null window counts
    // as not above.
    const auto above = [this](QWidget *w) {
        return w && property(w, "_NET_WM_STATE").contains(QLatin1String("_NET_WM_STATE_ABOVE"));
    };
    for (const bool onTop : {true, false}) {
        AppSettings().display.windowsOnTop = onTop;
        // Starts with the wrong value, so the comparison after the dialog fails if the lambda did
        // not get as far as setting it.
        bool dialogAbove = !onTop;
        QVERIFY(test::InDialog(m_cal->action(QStringLiteral("mnuPrefA")), "frmAPrefs", [&](QDialog *d) {
            QTRY_COMPARE((dialogAbove = above(d)), onTop);
            // Its window still takes the real pointer: Cancel closes it.
            auto *cancel = d->findChild<QPushButton *>(QStringLiteral("Command1_1"));
            const QPoint at = cancel->mapToGlobal(cancel->rect().center());
            QVERIFY(test::Xdotool(test::MoveTo(at)));
            QVERIFY(test::Xdotool({"click", "1"}));
            QTRY_VERIFY(!d->isVisible());
        }));
        QCOMPARE(dialogAbove, onTop);
        m_cal->action(QStringLiteral("mnuWNotes"))->trigger();
        // A guarded pointer, because closeAll leads to the editor's deletion. The wait for null at
        // the end of the round makes sure that the next one meets a new editor.
        const QPointer<NotesEditor> notes = m_editors->notesEditor();
        QTRY_VERIFY(notes && notes->isVisible());
        QTRY_COMPARE(above(notes), onTop);
        m_editors->closeAll();
        QTRY_VERIFY(!notes);
    }

    // Switched on while an editor is open: the editor rises as it is activated,
    // through the window manager.
    m_cal->action(QStringLiteral("mnuWNotes"))->trigger();
    const QPointer<NotesEditor> notes = m_editors->notesEditor();
    QTRY_VERIFY(notes && notes->isVisible());
    // The loop ended with the setting off, so this editor starts out below.
    QVERIFY(!above(notes));
    AppSettings().display.windowsOnTop = true;
    // The calendar is activated first, so that activating the editor afterwards is a real change
    // of the active window.
    m_cal->activateWindow();
    QVERIFY(test::Xdotool({"windowactivate", "--sync", test::Xid(notes)}));
    QTRY_VERIFY(above(notes));
}

TELLARO_GUI_TEST_MAIN(TestDesktopX11)
#include "tst_desktop_x11.moc"
