/*
 * Exercises the shared window helpers: placing windows, waiting, the status line, saving before an
 * operation, bevels, colours, choosers, transparency and window conventions. Geometry, pixels and
 * opacity come from data tables, while other tests show real widgets and let the event loop
 * deliver their events. The settings behind AppSettings, the registered status label and the file
 * chooser hook outlive a single test, so tests set what they depend on and let go of labels and
 * hooks they installed. Modal choosers block their caller, so a timer armed beforehand answers
 * them from inside the dialog's own loop.
 */
#include "scriptedprompter.h"

#include "core/store/calendarstore.h"
#include "ui/widgets/bevel.h"
#include "ui/widgets/calendarsavefirst.h"
#include "ui/widgets/choosers.h"
#include "ui/widgets/colours.h"
#include "ui/widgets/operationrunner.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/statushelp.h"
#include "ui/widgets/statustext.h"
#include "ui/widgets/transparency.h"
#include "ui/widgets/windowconventions.h"
#include "ui/widgets/waitseconds.h"
#include "core/settings/settings.h"
#include "testenv.h"

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QLabel>
#include <QMenu>
#include <QWindow>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace tellaro;

// Qt Test runs the private slots in the order declared here and calls a slot once per row of the
// slot with the same name plus _data. fileChooserHook comes before fileChooserDialog, so it has to
// remove its hook or the real dialog would not open.
class TestCommonUi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void transparencyAlphas_data();
    void transparencyAlphas();
    void windowConventions();
    void placedPosition_data();
    void placedPosition();
    void placeWindowOnScreen();
    void placeOnFirstShowOnly();
    void waitSecondsNesting();
    void waitSecondsNothingToWait();
    void statusText();
    void statusHelp();
    void saveCalendarThenRun();
    void bevel_data();
    void bevel();
    void resolveColour();
    void fileChooserHook();
    void fileChooserDialog();
    void colourChooserDialog();
    void colourChooserCancel();
};

// Expected positions follow one rule: target edge plus half the target size minus half the frame
// size, then clamped to the screen. Over the window at 100,100 sized 400x300 that is 100 + 200 -
// 100 = 200 across and 100 + 150 - 50 = 200 down.
void TestCommonUi::placedPosition_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("pos");
    const QRect screen(0, 0, 1024, 768);
    QTest::newRow("centred on screen")
        << QRect(0, 0, 200, 100) << screen << screen << QPoint(412, 334);
    QTest::newRow("centred over a window")
        << QRect(0, 0, 200, 100) << QRect(100, 100, 400, 300) << screen << QPoint(200, 200);
    // Integer halves: 401 / 2 is 200 and 201 / 2 is 100, so the left edge is 100; 301 / 2 - 101 /
    // 2 gives 150 - 50 = 100 for the top.
    QTest::newRow("odd sizes drop the remainder")
        << QRect(0, 0, 201, 101) << QRect(0, 0, 401, 301) << screen << QPoint(100, 100);
    // Centring gives 50 - 150 = -100, which the clamp raises to 0.
    QTest::newRow("left of the screen becomes 0")
        << QRect(0, 0, 300, 100) << QRect(0, 0, 100, 100) << screen << QPoint(0, 0);
    // Centring gives 950 - 150 = 800 and 750 - 100 = 650. The last position that keeps the frame
    // on screen is 1024 - 300 = 724 and 768 - 200 = 568.
    QTest::newRow("past the right edge")
        << QRect(0, 0, 300, 200) << QRect(900, 700, 100, 100) << screen << QPoint(724, 568);
    // No position fits here: the right edge asks for 1024 - 1500 = -476 and the left edge for 0.
    // The left and top edges have to win, so that the title bar stays reachable.
    QTest::newRow("wider than the screen starts at 0")
        << QRect(0, 0, 1500, 900) << screen << screen << QPoint(0, 0);
    // A screen need not start at 0. The result is in desktop coordinates, 1024 + 400 - 100 = 1324,
    // and clamping against 0 and the width alone would pull it onto the first screen.
    QTest::newRow("second screen") << QRect(0, 0, 200, 100) << QRect(1024, 0, 800, 600)
                                   << QRect(1024, 0, 800, 600) << QPoint(1324, 250);
}

void TestCommonUi::placedPosition()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, target);
    QFETCH(QRect, screen);
    QFETCH(QPoint, pos);
    QCOMPARE(PlacedPosition(frame, target, screen), pos);
}

// Works out the expected place from the live screen and the frame geometry, because window
// decorations and panels differ between desktops. Each window has to be exposed first, as its
// frame size is not dependable before that.
void TestCommonUi::placeWindowOnScreen()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget w;
    w.resize(200, 100);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A window given as its own target is centred on the available area of its screen, not on
    // itself.
    PlaceWindow(&w, &w);
    const QRect f = w.frameGeometry();
    QCOMPARE(f.left(), area.left() + area.width() / 2 - f.width() / 2);
    QCOMPARE(f.top(), area.top() + area.height() / 2 - f.height() / 2);

    // Over another window.
    QWidget owner;
    owner.setGeometry(area.left() + 10, area.top() + 20, 400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    PlaceWindow(&w, &owner);
    const QRect o = owner.frameGeometry();
    QCOMPARE(w.frameGeometry().left(), o.left() + o.width() / 2 - w.frameGeometry().width() / 2);

    // A maximised window stays where it is.
    w.showMaximized();
    // Maximising goes through the window system and may take a few turns of the event loop, so the
    // position is read only after the state has changed.
    QTRY_VERIFY(w.isMaximized());
    const QPoint before = w.pos();
    PlaceWindow(&w, &owner);
    QCOMPARE(w.pos(), before);
}

// PlaceOnFirstShow is called before the dialog is visible and takes effect when it shows. The
// second show must not centre the dialog again, or a position chosen by the user would be lost
// each time it reopens.
void TestCommonUi::placeOnFirstShowOnly()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setGeometry(area.left() + 10, area.top() + 20, 400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QDialog d;
    d.resize(200, 100);
    PlaceOnFirstShow(&d, &owner);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const QRect o = owner.frameGeometry();
    // Without decorations the dialog lands at 10 + 200 - 100 = 110 from the left of the area. The
    // check retries, since the window system may report the new place later than the show.
    QTRY_COMPARE(d.frameGeometry().left(), o.left() + o.width() / 2 - d.frameGeometry().width() / 2);

    // Moved by the user and shown again: it stays where it was put.
    d.move(area.left() + 5, area.top() + 5);
    const QPoint moved = d.pos();
    d.hide();
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.pos(), moved);
}

// Shows that WaitSeconds keeps handling events and that a second wait started from such an event
// gives up at once. The timer fires 30 ms into the 250 ms wait, so its handler runs inside the
// outer call, while the locals it captures by reference are still alive.
void TestCommonUi::waitSecondsNesting()
{
    QVERIFY(!WaitRunning());
    // -1 marks a handler that never got as far as measuring, which the lower bound of the later
    // check rejects.
    qint64 innerMs = -1;
    bool runningInside = false;
    bool handlerRan = false;
    QTimer::singleShot(30, [&] {
        handlerRan = true;
        runningInside = WaitRunning();
        QElapsedTimer t;
        t.start();
        WaitSeconds(5.0); // nested: must return at once
        innerMs = t.elapsed();
    });
    QElapsedTimer outer;
    outer.start();
    WaitSeconds(0.25);
    const qint64 outerMs = outer.elapsed();
    QVERIFY(handlerRan); // events ran during the wait
    QVERIFY(runningInside);
    QVERIFY2(innerMs >= 0 && innerMs < 100, qPrintable(QString::number(innerMs)));
    // The upper bound also guards the nesting: had the inner call waited its 5 seconds, the outer
    // one could not have returned within 2000 ms.
    QVERIFY2(outerMs >= 250 && outerMs < 2000, qPrintable(QString::number(outerMs)));
    QVERIFY(!WaitRunning());

    // The mark is cleared: a later wait waits again.
    QElapsedTimer again;
    again.start();
    WaitSeconds(0.05);
    QVERIFY(again.elapsed() >= 50);
}

// Zero, negative and not-a-number lengths return without waiting and leave no running mark. NaN
// needs a case of its own because any ordered comparison with it is false, so a test such as
// seconds <= 0 alone lets it through.
void TestCommonUi::waitSecondsNothingToWait()
{
    QElapsedTimer t;
    t.start();
    WaitSeconds(0);
    WaitSeconds(-3);
    WaitSeconds(qQNaN());
    QVERIFY(t.elapsed() < 50);
    QVERIFY(!WaitRunning());
}

void TestCommonUi::statusText()
{
    AppSettings() = Settings();
    SetStatusText(QStringLiteral("nobody listens")); // no pane yet: nothing happens
    // On the heap so that it can be deleted halfway through, as happens when the window that holds
    // the pane closes.
    auto *label = new QLabel;
    RegisterStatusTextLabel(label);
    QCOMPARE(StatusTextLabel(), label);
    SetStatusText(QStringLiteral("Click to select a day.  Right click for more options."));
    QCOMPARE(label->text(),
             QStringLiteral("Click to select a day.  Right click for more options."));
    SetStatusText(QString());
    QCOMPARE(label->text(), QString());

    // With the status bar switched off a new text is dropped. The label was emptied just before,
    // so text showing up here could only come from this call.
    AppSettings().interface.showStatusBar = false;
    SetStatusText(QStringLiteral("hidden"));
    QCOMPARE(label->text(), QString());
    AppSettings().interface.showStatusBar = true;

    delete label;
    // The registration must not outlive the label: once it is destroyed the lookup gives null, and
    // the next SetStatusText has nothing to write to.
    QCOMPARE(StatusTextLabel(), nullptr);
    SetStatusText(QStringLiteral("after the window went")); // must not crash
}

// Help lines follow the mouse and the focus over a window's controls, the
// bare background clears them, and a busy window leaves the pane to its
// operation's progress.
void TestCommonUi::statusHelp()
{
    AppSettings() = Settings();
    QLabel pane;
    RegisterStatusTextLabel(&pane);
    QWidget window;
    auto *box = new QLineEdit(&window);
    box->setGeometry(40, 40, 100, 24);
    auto *button = new QPushButton(QStringLiteral("Go"), &window);
    button->setGeometry(40, 100, 100, 24);
    // Without tracking, Qt sends a widget move events only while a mouse button is held. With it
    // the button receives plain moves, and those it ignores go on to the parent window, the case
    // the handed-on event below stands for.
    button->setMouseTracking(true);
    auto *bare = new QLabel(QStringLiteral("no help"), &window);
    bare->setGeometry(40, 160, 100, 24);
    SetStatusHelp(box, QStringLiteral("Type here"));
    SetStatusHelp(button, QStringLiteral("Press to go"));
    bool busy = false;
    // The flag is captured by reference, so the later changes to busy are seen by the watcher
    // without installing it again.
    WatchStatusHelp(&window, [&busy] { return busy; });
    window.resize(200, 220);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The pointer's way, through the window system.
    QTest::mouseMove(box);
    QTRY_COMPARE(pane.text(), QStringLiteral("Type here"));
    QTest::mouseMove(&window, QPoint(5, 5));
    QTRY_COMPARE(pane.text(), QString());
    QTest::mouseMove(button);
    QTRY_COMPARE(pane.text(), QStringLiteral("Press to go"));
    // A move handed on from a control is no move over the bare background.
    QMouseEvent handedOn(QEvent::MouseMove, QPointF(60, 110), QPointF(60, 110), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
    // The point 60,110 lies inside the button, which covers 40 to 139 across and 100 to 123 down.
    // The watcher has to go by the position and not merely by the window being the receiver, or
    // the button's help would vanish with every small move.
    QApplication::sendEvent(&window, &handedOn);
    QCOMPARE(pane.text(), QStringLiteral("Press to go"));
    // A control without help clears the line.
    QTest::mouseMove(bare);
    QTRY_COMPARE(pane.text(), QString());
    box->setFocus();
    // Sent by hand as well, because setFocus delivers a focus event only when the window is
    // active, which a test display does not promise.
    QEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(box, &focus);
    QCOMPARE(pane.text(), QStringLiteral("Type here"));

    // Busy: the progress shown stays, whatever the mouse does.
    busy = true;
    SetStatusText(QStringLiteral("Exporting..."));
    QTest::mouseMove(button);
    QEvent enter(QEvent::Enter);
    // Enter, a move over the bare point 5,5 and Leave are sent directly, so each path that could
    // change the line has certainly run before the comparison.
    QApplication::sendEvent(button, &enter);
    QMouseEvent background(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton,
                           Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &background);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    QCOMPARE(pane.text(), QStringLiteral("Exporting..."));
    busy = false;
    // The same Enter event now does change the line, which shows that it was the busy flag that
    // held it back before.
    QApplication::sendEvent(button, &enter);
    QCOMPARE(pane.text(), QStringLiteral("Press to go"));
    // The pane is a local, so it is unregistered while it still exists.
    RegisterStatusTextLabel(nullptr);
}

// What the calendar holds goes to its files before an operation reads them;
// a calendar that cannot be written runs nothing and says why.
void TestCommonUi::saveCalendarThenRun()
{
    AppSettings() = Settings();
    test::ScriptedPrompter prompter;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    CalendarStore store;
    store.setDataDir(dir.path() + QLatin1Char('/'));
    QVERIFY(store.SwitchNotesYear(2004));
    // Another calendar holds the files; a note is typed after that.
    store.setReadOnly(QStringLiteral("held by another calendar"));
    store.setNoteEntry(3, 15, QStringLiteral("typed, not saved"));
    const QString notesFile = dir.filePath(QStringLiteral("TL2004.DAT"));
    CalendarSaveTexts texts;
    texts.readOnly = QStringLiteral("Held elsewhere, nothing was done.");
    // The %1 is filled with the reason for the failure; the second case finds the name of the
    // notes file in it.
    texts.failed = QStringLiteral("Not saved, nothing was done.\n%1");
    texts.title = QStringLiteral("Work");

    OperationRunner runner;
    QStringList steps;
    const auto work = [&notesFile](const OperationControl &) {
        QFile f(notesFile);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("typed, not saved");
    };
    // Set up before any run, so a finished signal cannot slip past unrecorded.
    QSignalSpy finished(&runner, &OperationRunner::finished);

    QVERIFY(!SaveCalendarThenRun(&store, &runner, texts, work, [&steps] { steps << "before"; }));
    QCOMPARE(prompter.boxes(), QStringList{QStringLiteral("Work|Held elsewhere, nothing was done.")});
    QVERIFY(steps.isEmpty());
    QVERIFY(!QFile::exists(notesFile));
    QVERIFY(!runner.isRunning());

    // A run that only reads is not refused for the lock, but the edit it
    // would miss cannot be written.
    prompter.clear();
    CalendarSaveTexts reading = texts;
    // An empty readOnly text means that the lock alone is no ground for refusal. The save is then
    // tried, fails for the unsaved note, and the failed text is shown instead.
    reading.readOnly.clear();
    QVERIFY(!SaveCalendarThenRun(&store, &runner, reading, work, [&steps] { steps << "before"; }));
    QCOMPARE(prompter.asked.size(), 1);
    QVERIFY(prompter.asked.first().text.startsWith(QStringLiteral("Not saved, nothing was done.\n")));
    QVERIFY(prompter.asked.first().text.contains(QStringLiteral("TL2004.DAT")));
    QVERIFY(steps.isEmpty());

    prompter.clear();
    // An empty reason lifts the read-only state, so the note typed earlier can now be written.
    store.setReadOnly(QString());
    QVERIFY(SaveCalendarThenRun(&store, &runner, reading, work, [&steps] { steps << "before"; }));
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().at(0).toBool(), true); // the work found the typed note on disk
    // One entry only: the callback ran for the accepted run and for neither of the refused ones.
    QCOMPARE(steps, QStringList{QStringLiteral("before")});
    QVERIFY(prompter.asked.isEmpty());
    RegisterStatusTextLabel(nullptr);
}

// Lists pixels as flat triples, so that one row can probe edges, corners and the untouched inside
// together. In the first row 5, 9, 1 says that the pixel at 5,9 is white, while 5, 10, 2 makes the
// corner below it grey: the dark sides own both shared corners.
void TestCommonUi::bevel_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("offset");
    // Pixels: x, y, expected colour (0 untouched, 1 white, 2 grey, 3 face)
    QTest::addColumn<QList<int>>("pixels");
    // The control covers x and y 5..10.
    QTest::newRow("raised") << 0 << 1 << 0 << QList<int>{5,  5,  1, 5, 9,  1, 9, 5, 1, 10, 5, 2,
                                                         10, 10, 2, 5, 10, 2, 7, 7, 0, 4,  4, 0};
    // A second ring grows outwards: the outer one runs from 4 to 11, and 3,3 stays untouched.
    QTest::newRow("raised, 2 rings")
        << 0 << 2 << 0 << QList<int>{4, 4, 1, 4, 10, 1, 11, 4, 2, 11, 11, 2, 4, 11, 2, 3, 3, 0};
    // The offset moves the single ring out by one pixel, to 4..11, and leaves the control's own
    // corner at 5,5 alone.
    QTest::newRow("raised, offset 1")
        << 0 << 1 << 1 << QList<int>{4, 4, 1, 11, 11, 2, 5, 5, 0, 12, 12, 0};
    QTest::newRow("sunken") << 1 << 1 << 0
                            << QList<int>{5, 5, 2, 5, 9, 2, 10, 5, 1, 10, 10, 1, 5, 10, 1};
    // Two frames one pixel apart: grey corners at 4,4 and 11,11, white ones at 5,5 and 12,12.
    QTest::newRow("etched") << 2 << 1 << 0 << QList<int>{4,  4,  2, 11, 11, 2, 5, 5, 1,
                                                         12, 12, 1, 12, 5,  1, 8, 8, 0};
    QTest::newRow("erase") << 3 << 1 << 0 << QList<int>{5, 5, 3, 10, 10, 3, 7, 7, 0};
}

void TestCommonUi::bevel()
{
    QFETCH(int, style);
    QFETCH(int, width);
    QFETCH(int, offset);
    QFETCH(QList<int>, pixels);
    const QColor back(10, 20, 30);
    const QColor face(200, 100, 50);
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(back);
    {
        // The inner block ends the painter before the image is read, so the drawing is complete
        // and the image is no longer in use as a paint device.
        QPainter p(&image);
        DrawBevel(p, QRect(5, 5, 6, 6), offset, BevelStyle(style), width, face);
    }
    // Indexed by the third number of each triple, so the order here must match the codes explained
    // in bevel_data.
    const QColor expected[] = {back, QColor(255, 255, 255), QColor(128, 128, 128), face};
    for (int i = 0; i + 2 < pixels.size(); i += 3) {
        const QColor got = image.pixelColor(pixels[i], pixels[i + 1]);
        QVERIFY2(got == expected[pixels[i + 2]], qPrintable(QStringLiteral("pixel %1,%2 is %3")
                                                                .arg(pixels[i])
                                                                .arg(pixels[i + 1])
                                                                .arg(got.name())));
    }
}

// A plain colour keeps red in its lowest byte: 0x336699 is red 0x99, green 0x66, blue 0x33. A
// system colour has the top bit set and an index in the low byte, which is looked up in the
// application's palette; the unknown index 0xFF falls back to black.
void TestCommonUi::resolveColour()
{
    QCOMPARE(ResolveColour(0x0000FF), QColor(255, 0, 0));
    QCOMPARE(ResolveColour(0x336699), QColor(0x99, 0x66, 0x33));
    QCOMPARE(ColourValue(QColor(0x99, 0x66, 0x33)), Colour(0x336699));
    const QPalette pal = QGuiApplication::palette();
    QCOMPARE(ResolveColour(SystemColour(0x0F)), pal.color(QPalette::Button)); // button face
    QCOMPARE(ResolveColour(SystemColour(0x05)), pal.color(QPalette::Base));   // window
    QCOMPARE(ResolveColour(SystemColour(0x08)), pal.color(QPalette::Text));   // window text
    QCOMPARE(ResolveColour(SystemColour(0x0E)), pal.color(QPalette::HighlightedText));
    QCOMPARE(ResolveColour(SystemColour(0xFF)), QColor(Qt::black));
    // The settings keep colours as signed values.
    const Colour stored = SystemHighlightTextColour;
    // As a 32-bit pattern -2147483634 is 0x8000000E, the top bit plus index 0x0E, so it resolves
    // like the highlighted text above.
    QCOMPARE(stored, Colour(-2147483634));
    QCOMPARE(ResolveColour(stored), pal.color(QPalette::HighlightedText));
    QVERIFY(IsSystemColour(stored));
    QVERIFY(!IsSystemColour(0xFFFFFF));
}

// A hook answers in place of the dialogs, and the choosers still treat its answer as their own: a
// relative file becomes absolute, a folder gets a closing slash. An empty title has already been
// replaced by the default when the hook sees the request.
void TestCommonUi::fileChooserHook()
{
    QList<FileChooserRequest> seen;
    SetFileChooserHook([&](const FileChooserRequest &r) {
        seen << r;
        if (r.mode == FileChooserRequest::Folder)
            return test::homeDir();
        return r.title == QLatin1String("cancel") ? QString() : QStringLiteral("relative.wav");
    });
    QCOMPARE(ChooseOpenFile(nullptr, QString(), QStringLiteral("Alarm wave file (*.wav)")),
             QDir::current().absoluteFilePath(QStringLiteral("relative.wav")));
    QCOMPARE(seen.last().title, QStringLiteral("Open File"));
    QCOMPARE(seen.last().mode, FileChooserRequest::Open);
    // A cancelled choice stays empty. Made absolute like other answers, it would turn into the
    // current folder and look like a real choice.
    QCOMPARE(ChooseSaveFile(nullptr, QStringLiteral("cancel"), QString()), QString());
    QCOMPARE(BrowseForFolder(nullptr), test::homeDir() + QLatin1Char('/'));
    QCOMPARE(seen.last().title, QStringLiteral("Select a folder"));
    // The hook holds a reference to the local list, so it must be gone before this function
    // returns.
    SetFileChooserHook({});
}

void TestCommonUi::fileChooserDialog()
{
    const QString dir = test::homeDir() + QStringLiteral("/waves");
    QVERIFY(test::writeFile(dir + QStringLiteral("/bell.wav"), "RIFF"));
    QString title;
    // Fires once ChooseOpenFile runs the dialog's event loop, because nothing before that call
    // returns to one.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(d);
        title = d->windowTitle();
        QCOMPARE(QDir(d->directory()).absolutePath(), dir);
        d->selectFile(dir + QStringLiteral("/bell.wav"));
        // QFileDialog declares accept as protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(d, "accept");
    });
    QCOMPARE(ChooseOpenFile(nullptr, QStringLiteral("Select wave file for alarm"),
                            QStringLiteral("Alarm wave file (*.wav)"), QStringLiteral("*.wav"),
                            dir),
             dir + QStringLiteral("/bell.wav"));
    QCOMPARE(title, QStringLiteral("Select wave file for alarm"));

    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
    QCOMPARE(BrowseForFolder(nullptr, dir), QString());
}

// Follows colours both ways through QColorDialog, whose custom colours are static and shared by
// its dialogs. They have to be loaded from the array before the dialog opens and copied back after
// it is accepted.
void TestCommonUi::colourChooserDialog()
{
    CustomColours custom{};
    for (int i = 0; i < 16; ++i)
        custom[i] = Colour(0x010101 * i);
    custom[3] = Colour(0x8000000F); // a system colour among them
    Colour colour = 0x0000FF;       // red
    QColor started;
    QColor customSeen;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        QVERIFY(d);
        started = d->currentColor();
        customSeen = QColorDialog::customColor(5);
        QColorDialog::setCustomColor(7, QColor(0x12, 0x34, 0x56));
        d->setCurrentColor(QColor(0x11, 0x22, 0x33));
        d->accept();
    });
    QVERIFY(ChooseColour(nullptr, &colour, &custom));
    QCOMPARE(started, QColor(255, 0, 0));
    // Slot 5 was filled with 0x010101 * 5 = 0x050505, which is 5 in each channel.
    QCOMPARE(customSeen, QColor(5, 5, 5));
    // The bytes swap ends on the way back: red 0x11, green 0x22, blue 0x33 become 0x332211, just
    // as slot 7 turns 12 34 56 into 0x563412.
    QCOMPARE(colour, Colour(0x332211));
    QCOMPARE(custom[7], Colour(0x563412));
    QCOMPARE(custom[5], Colour(0x050505));
    // The dialog knows only real colours, so an accepted system colour comes back as the plain
    // value it had in the palette.
    QCOMPARE(custom[3], ColourValue(QGuiApplication::palette().color(QPalette::Button)));
}

// Changes both the current and a custom colour before rejecting, so that neither may leak to the
// caller. The system colour must also stay 0x8000000F and not be replaced by the value it resolves
// to.
void TestCommonUi::colourChooserCancel()
{
    CustomColours custom{};
    custom.fill(0xFFFFFF);
    const CustomColours before = custom;
    Colour colour = Colour(0x8000000F);
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<QColorDialog *>(QApplication::activeModalWidget())) {
            QColorDialog::setCustomColor(0, Qt::green);
            d->setCurrentColor(Qt::blue);
            d->reject();
        }
    });
    QVERIFY(!ChooseColour(nullptr, &colour, &custom));
    QCOMPARE(colour, Colour(0x8000000F));
    QVERIFY(custom == before);
}

// The calendar figure is the opaque share of 255: at 85 it is 255 * 0.15 = 38.25, so 38. The
// dialog figures fit that value plus a quarter of what is missing to 255: 38 + 217 / 4 = 92.25, so
// 92, and at 40 it is 153 + 25.5 = 178.5, taken as 179.
void TestCommonUi::transparencyAlphas_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("calendar");
    QTest::addColumn<int>("dialog");
    QTest::newRow("85") << 85 << 38 << 92;
    QTest::newRow("50") << 50 << 128 << 160;
    QTest::newRow("40, a half up") << 40 << 153 << 179;
    QTest::newRow("10, a half to even") << 10 << 230 << 236;
    QTest::newRow("0 is opaque") << 0 << 255 << 255;
    // Hand-edited settings: the window never vanishes.
    QTest::newRow("200 as 85") << 200 << 38 << 92;
    QTest::newRow("-5 as 0") << -5 << 255 << 255;
}

// The level comes from the settings, so it is set before the calls. Qt gives opacity as 0 to 1;
// times 255 and rounded it can be compared with the table. The third argument picks the milder
// dialog figure, and false makes the window fully opaque again.
void TestCommonUi::transparencyAlphas()
{
    QFETCH(int, level);
    QFETCH(int, calendar);
    QFETCH(int, dialog);
    AppSettings().display.transparencyPercent = qint16(level);
    QWidget window;
    SetTransparency(&window, true);
    QCOMPARE(qRound(window.windowOpacity() * 255), calendar);
    SetTransparency(&window, true, true);
    QCOMPARE(qRound(window.windowOpacity() * 255), dialog);
    SetTransparency(&window, false);
    QCOMPARE(window.windowOpacity(), 1.0);
}

// Windows are not handed to WindowConventions one by one; they get transparency and the on-top
// flag as they are shown. A menu and an exempted window stay as they are, and a window that asked
// to be on top keeps that even with the setting off.
void TestCommonUi::windowConventions()
{
    Settings &s = AppSettings();
    s.display.transparencyPercent = 40;
    s.display.transparentWindows = QStringLiteral("All");
    s.display.windowsOnTop = false;
    QWidget calendar;
    new WindowConventions(&calendar);
    calendar.show();
    const auto alpha = [](QWidget *w) { return qRound(w->windowOpacity() * 255); };
    // Reads the flags of the native window, which exists only once the widget has been shown.
    const auto onTop = [](QWidget *w) { return w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint); };

    QDialog dialog(&calendar);
    QDialog ownTop(&calendar);
    ownTop.setWindowFlag(Qt::WindowStaysOnTopHint);
    QDialog splash(&calendar);
    WindowConventions::exempt(&splash);
    QMenu menu(&calendar);
    menu.addAction(QStringLiteral("item"));
    for (QWidget *w : {static_cast<QWidget *>(&dialog), static_cast<QWidget *>(&ownTop),
                       static_cast<QWidget *>(&splash), static_cast<QWidget *>(&menu)})
        w->show();
    QCOMPARE(alpha(&calendar), 255); // the calendar's transparency is its own
    // At 40 percent this is the dialog figure from transparencyAlphas_data, not the calendar's
    // 153.
    QCOMPARE(alpha(&dialog), 179);
    QCOMPARE(alpha(&ownTop), 179);
    QCOMPARE(alpha(&splash), 255);
    QCOMPARE(alpha(&menu), 255);
    QVERIFY(!onTop(&dialog));
    QVERIFY(onTop(&ownTop));

    s.display.windowsOnTop = true;
    s.display.transparentWindows = QStringLiteral("Cal");
    // A changed setting reaches a window at its next show, hence the hiding first. Under "Cal"
    // dialogs turn opaque again.
    dialog.hide();
    splash.hide();
    dialog.show();
    splash.show();
    QCOMPARE(alpha(&dialog), 255);
    QVERIFY(onTop(&dialog));
    QVERIFY(!onTop(&splash));
    menu.hide();
}

TELLARO_GUI_TEST_MAIN(TestCommonUi)
#include "tst_commonui.moc"
