// frmWPSize and the calendar window's wallpaper actions: the size list, the
// picture of the shown month at the chosen size, failures shown to the user,
// and the automatic moments. The desktop is the user's command, a recording
// program on PATH.
#include "calendartest.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include "core/calendar/selecteddate.h"
#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "core/platform/startuptexts.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "app/application.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/dialogs/wallpaperactions.h"
#include "ui/dialogs/wallpapersizedialog.h"
#include "ui/widgets/statustext.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace tellaro;

namespace {
// Clicks a button of the modal dialog named dialogName once it shows.
void clickInDialog(const char *dialogName, const char *buttonName,
                   const std::function<void(QDialog *)> &before = {})
{
    // Must be called before the dialog is opened: the modal dialog blocks its caller, and this
    // timer then fires inside the dialog's own event loop.
    QTimer::singleShot(0, [=] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<QDialog *>(w);
            if (d && d->objectName() == QLatin1String(dialogName) && d->isVisible()) {
                // Runs before the click, so a choice made here is in place when the button closes
                // the dialog.
                if (before)
                    before(d);
                d->findChild<QPushButton *>(QLatin1String(buttonName))->click();
                return;
            }
        }
        // Tries again on the next turn of the event loop, with no limit, so each call needs a
        // dialog that really opens.
        clickInDialog(dialogName, buttonName, before); // not shown yet
    });
}

} // namespace

// Runs the size dialog and the wallpaper actions with a shell script in place of the desktop. The
// script writes its argument to a record file, so counting lines tells how often the command ran
// and with which picture. Clock and prompter are installed once for all tests; settings, record
// and picture are reset before each one.
class TestWallpaperDialog : public QObject, public test::CalendarTest
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sizeListStartsAtStoredChoice_data();
    void sizeListStartsAtStoredChoice();
    void choicesWrittenAtOnce();
    void menuPathMakesTheShownMonth();
    void failureIsShown();
    void automaticMoments();

private:
    void openWindow();
    QStringList recorded() const;
    // The name is appended directly, so appDir has to end in a slash.
    QString picture() const { return sessionState().appDir + QStringLiteral("tlpaper.bmp"); }

    // Makes December 2026 the current month, which the checks on saving in automaticMoments depend
    // on.
    FixedClock m_clock{QDateTime(QDate(2026, 12, 17), QTime(10, 0))};
    // Collects message texts instead of opening boxes that would block the test.
    test::ScriptedPrompter m_prompter;
    // Found among the children of m_cal by openWindow, so it is valid only while that window
    // exists.
    WallpaperActions *m_actions = nullptr;
    QTemporaryDir m_dir;
};

void TestWallpaperDialog::initTestCase()
{
    Clock::setInstance(&m_clock);
    Prompter::setInstance(&m_prompter);
    QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
    const QString recorder = m_dir.filePath(QStringLiteral("bin/setbg"));
    // Appends its first argument as one line to the file named by RECORD. For /fail it also writes
    // a message to stderr and exits with 2, which gives failureIsShown its error.
    QVERIFY(test::writeFile(recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$RECORD\"\n"
                                      "[ \"$1\" = /fail ] && { echo 'no desktop here' >&2; exit 2; }\n"
                                      "exit 0\n"));
    // Without the execute permission the script could not be started as a command.
    QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Put in front of the existing PATH, so setbg means this script even where another program has
    // that name, and the shell's own tools are still found.
    qputenv("PATH", (m_dir.filePath(QStringLiteral("bin")) + QLatin1Char(':') +
                     qEnvironmentVariable("PATH"))
                        .toLocal8Bit());
    qputenv("RECORD", m_dir.filePath(QStringLiteral("record")).toLocal8Bit());
}

void TestWallpaperDialog::init()
{
    resetSession();
    // %f stands for the picture's path: the record later holds exactly picture().
    AppSettings().actions.wallpaperCommand = QStringLiteral("setbg %f");
    sessionState().appDir = test::appDir();
    m_prompter.clear();
    QFile::remove(m_dir.filePath(QStringLiteral("record")));
    // picture() is built from appDir, so this has to follow the assignment above. A picture left
    // by an earlier test would make the file checks meaningless.
    QFile::remove(picture());
}

void TestWallpaperDialog::cleanup()
{
    closeCalendar();
}

void TestWallpaperDialog::openWindow()
{
    openCalendar();
    m_actions = m_cal->findChild<WallpaperActions *>();
    QVERIFY(m_actions);
}

QStringList TestWallpaperDialog::recorded() const
{
    // Each line ends in a newline, so the split leaves an empty last piece, which is skipped. With
    // no record file the list is empty.
    return QString::fromUtf8(test::readFile(m_dir.filePath(QStringLiteral("record"))))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TestWallpaperDialog::sizeListStartsAtStoredChoice_data()
{
    QTest::addColumn<int>("wpRes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("as is") << 0 << "As is";
    QTest::newRow("800x600") << 2 << "800x600";
    QTest::newRow("full screen") << 3 << "Full Screen";
    // A stored index past the four entries shows the last one, but the setting itself stays 12.
    QTest::newRow("beyond the list") << 12 << "Full Screen";
}

void TestWallpaperDialog::sizeListStartsAtStoredChoice()
{
    QFETCH(int, wpRes);
    QFETCH(QString, shown);
    AppSettings().actions.wallpaperSizeIndex = wpRes;
    WallpaperSizeDialog dialog(QSize(1024, 768));
    QCOMPARE(dialog.objectName(), QStringLiteral("frmWPSize"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Wallpaper Size"));
    auto *list = dialog.findChild<QComboBox *>(QStringLiteral("cbSize"));
    QVERIFY(list);
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->currentText(), shown);
    QCOMPARE(AppSettings().actions.wallpaperSizeIndex, wpRes); // opening changes nothing
}

void TestWallpaperDialog::choicesWrittenAtOnce()
{
    WallpaperSizeDialog dialog(QSize(1920, 1080));
    auto *list = dialog.findChild<QComboBox *>(QStringLiteral("cbSize"));
    auto *command = dialog.findChild<QLineEdit *>(QStringLiteral("txtCommand"));
    QVERIFY(list && command);
    QCOMPARE(command->text(), QStringLiteral("setbg %f"));
    dialog.show();
    // The choice is stored at once, without OK, which is why Cancel further down does not take it
    // back.
    list->setCurrentIndex(3);
    QCOMPARE(AppSettings().actions.wallpaperSizeIndex, 3);
    // The blank at the end is typed on purpose: the stored command has it trimmed.
    command->setText(QStringLiteral("other-setter --file %f "));
    QCOMPARE(AppSettings().actions.wallpaperCommand, QStringLiteral("other-setter --file %f"));
    // Cancel keeps what was chosen.
    dialog.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(AppSettings().actions.wallpaperSizeIndex, 3);
}

void TestWallpaperDialog::menuPathMakesTheShownMonth()
{
    openWindow();
    m_cal->store().setNoteEntry(12, 3, QStringLiteral("Dentist"));
    // "As is": the window's client size.
    clickInDialog("frmWPSize", "cmdOK", [](QDialog *d) {
        d->findChild<QComboBox *>(QStringLiteral("cbSize"))->setCurrentIndex(0);
    });
    // Returns only after the dialog has closed and the command has run, so the record can be read
    // on the next line.
    m_cal->action(QStringLiteral("mnuFPaper"))->trigger();
    QCOMPARE(recorded(), QStringList{picture()});
    const QImage made(picture());
    QCOMPARE(made.size(), m_cal->centralWidget()->size());
    QVERIFY(m_prompter.texts().isEmpty());

    // Cancel makes nothing.
    clickInDialog("frmWPSize", "cmdCancel");
    m_cal->action(QStringLiteral("mnuFPaper"))->trigger();
    // Still the one line from the first run.
    QCOMPARE(recorded().size(), 1);

    // A listed size.
    clickInDialog("frmWPSize", "cmdOK", [](QDialog *d) {
        d->findChild<QComboBox *>(QStringLiteral("cbSize"))->setCurrentIndex(1);
    });
    m_cal->action(QStringLiteral("mnuFPaper"))->trigger();
    QCOMPARE(QImage(picture()).size(), QSize(640, 480));

    // Clear: the command cannot read the desktop, so our file counts. With
    // "(None)" remembered there is nothing to run it with: it says so, and
    // the picture the desktop shows stays.
    QCOMPARE(AppSettings().actions.previousWallpaper, QStringLiteral("(None)"));
    m_cal->action(QStringLiteral("mnuFPaperC"))->trigger();
    QVERIFY(QFile::exists(picture()));
    // The two runs with index 0 and index 1; clearing has added none.
    QCOMPARE(recorded().size(), 2);
    QCOMPARE(m_prompter.texts(),
             QStringList{"No earlier wallpaper is remembered, so the wallpaper command was not "
                         "run; the calendar's picture stays on the desktop."});

    // With an earlier picture it runs the command and reports what it ran.
    m_prompter.clear();
    const QString earlier = m_dir.filePath(QStringLiteral("lake.png"));
    // Only the path matters, as the script never opens the file, so lake.png need not exist.
    AppSettings().actions.previousWallpaper = earlier;
    m_cal->action(QStringLiteral("mnuFPaperC"))->trigger();
    QCOMPARE(recorded().size(), 3);
    QCOMPARE(recorded().last(), earlier);
    // The calendar's own picture is removed once the earlier one has been handed to the command,
    // and the next step relies on it being gone.
    QVERIFY(!QFile::exists(picture()));
    QCOMPARE(m_prompter.texts(),
             QStringList{QStringLiteral("The wallpaper command \"setbg %1\" ran and finished "
                                        "without error.")
                             .arg(earlier)});

    // Nothing of ours left: the command is not run, and it says why.
    m_prompter.clear();
    m_cal->action(QStringLiteral("mnuFPaperC"))->trigger();
    QCOMPARE(recorded().size(), 3);
    QCOMPARE(m_prompter.texts(),
             QStringList{"The calendar's wallpaper picture is not there, so the wallpaper "
                         "command was not run; nothing was changed."});
}

void TestWallpaperDialog::failureIsShown()
{
    openWindow();
    AppSettings().interface.showStatusBar = true;
    // There is no %f in this command, so the script gets /fail as its first argument and fails
    // with "no desktop here".
    AppSettings().actions.wallpaperCommand = QStringLiteral("setbg /fail");
    clickInDialog("frmWPSize", "cmdOK");
    QSignalSpy done(m_actions, &WallpaperActions::wallpaperDone);
    m_cal->action(QStringLiteral("mnuFPaper"))->trigger();
    QCOMPARE(done.size(), 1);
    // The first argument of the signal tells whether the wallpaper was set.
    QCOMPARE(done.at(0).at(0).toBool(), false);
    QCOMPARE(m_prompter.texts().size(), 1);
    QVERIFY2(m_prompter.texts().first().contains(QLatin1String("no desktop here")),
             qPrintable(m_prompter.texts().first()));
    QVERIFY(StatusTextLabel());
    QVERIFY2(StatusTextLabel()->text().contains(QLatin1String("no desktop here")),
             qPrintable(StatusTextLabel()->text()));

    // An automatic moment does not stop the user with a box.
    m_prompter.clear();
    AppSettings().actions.wallpaperMode = 10;
    m_actions->atStartUp();
    QVERIFY(m_prompter.texts().isEmpty());
    // The second signal proves that the automatic attempt did run and fail, so the empty prompter
    // means silence and not a skipped run.
    QCOMPARE(done.size(), 2);
}

void TestWallpaperDialog::automaticMoments()
{
    // Start-up: the wired window makes it once its start-up work is done.
    AppSettings().actions.wallpaperMode = 10;
    openWindow();
    // The window does this after openCalendar has returned, so the check retries.
    QTRY_COMPARE(recorded().size(), 1);
    // Starts the count again from 0; the numbers below add up from here.
    QFile::remove(m_dir.filePath(QStringLiteral("record")));
    Settings &s = AppSettings();
    // Of the values tried here only 10 acts at start-up; 11 acts at exit and 12 on saving.
    for (int value : {0, 1, 2, 11, 12}) {
        s.actions.wallpaperMode = value;
        m_actions->atStartUp();
    }
    QCOMPARE(recorded().size(), 0);
    s.actions.wallpaperMode = 10;
    m_actions->atStartUp();
    QCOMPARE(recorded().size(), 1);
    s.actions.wallpaperMode = 11;
    m_actions->atExit();
    QCOMPARE(recorded().size(), 2);

    // On saving: only while the current month is shown, and after the switch
    // that saved the year has loaded the shown month.
    s.actions.wallpaperMode = 12;
    m_cal->store().setNoteEntry(12, 24, QStringLiteral("Presents"));
    // December 2026 is shown and is also the clock's month, so this save makes the third picture.
    QVERIFY(m_cal->store().saveNotesYear());
    QCOMPARE(recorded().size(), 3);
    m_cal->selectDate({2025, 6, 1});
    // Lets work queued by the switch run, so that a late picture would be counted.
    QTest::qWait(20);
    QCOMPARE(recorded().size(), 3);
    // Leaves 2025 with an unsaved note, so that switching back to 2026 has something to save.
    m_cal->store().setNoteEntry(6, 2, QStringLiteral("Old news"));
    m_cal->selectDate({2026, 12, 17}); // saves 2025 on the way back
    QCOMPARE(recorded().size(), 3);     // not while the store still holds 2025
    // The fourth picture comes later from the event loop, when the store holds 2026 again.
    QTRY_COMPARE(recorded().size(), 4);
    QCOMPARE(QImage(picture()).isNull(), false);
}

TELLARO_GUI_TEST_MAIN(TestWallpaperDialog)
#include "tst_wallpaperdialog.moc"
