/*
 * Drives the export window with simulated keys and clicks and checks the outcome in the pages on
 * disk, the questions the scripted prompter recorded, the URLs caught from the desktop, and the
 * FTP server's folder and log. The prompter, clock and URL handler are installed once for the
 * process, while settings, folders and the calendar window are made anew before each test or data
 * row. Because the export window is modal, a test hands its steps over as a callable that runs
 * while the window is open, and checks the rest once it has closed. Settings and prompter answers
 * therefore have to be in place before the menu item is triggered.
 */
#include "scriptedprompter.h"
// The web calendar from the calendar window, on a real X display (Xvfb):
// File > "Export to &Html" opens the export window in HTML mode; its export
// runs on the operation runner, "Automatic Upload" sends the pages to a real
// local FTP server through the upload window, and the completion question's
// "&Yes" opens the last page through the desktop's URL handler.
#include "ftptestserver.h"
#include "modaldialog.h"
#include "testenv.h"

#include "app/application.h"
#include "core/operations/htmlexport.h"
#include "core/platform/clock.h"
#include "core/platform/colour.h"
#include "core/platform/prompter.h"
#include "core/platform/startuptexts.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/settings/storedpassword.h"
#include "core/store/calendarstore.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/dialogs/exportdialog.h"
#include "ui/dialogs/uploadoptionsdialog.h"
#include "ui/dialogs/uploadprogresswindow.h"
#include "ui/widgets/operationrunner.h"
#include "ui/widgets/statustext.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace tellaro;
using tellaro::test::FtpTestServer;

namespace {

// Stands in for the desktop's browser: records the URLs it is asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Kept in the order of opening and emptied before each test. Tests compare the whole list, so
    // a page opened twice fails as well as one not opened.
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices calls the handler by method name through the meta-object system, so this
    // has to stay a slot named "open" taking a QUrl, to match the string given to setUrlHandler().
    void open(const QUrl &url) { opened << url; }
};

// Follows the upload window from the moment it is shown (before its upload
// starts): every progress text its upload reports, and its label at the end.
class UploadWatcher : public QObject
{
public:
    // The upload window is created deep inside the code under test, so no test holds a pointer to
    // it. A filter on the application object sees the events of its widgets, provided the watcher
    // is constructed before the export starts.
    UploadWatcher() { qApp->installEventFilter(this); }
    // Taken out before the members are destroyed, so no event can reach the filter of a
    // half-destroyed watcher.
    ~UploadWatcher() override { qApp->removeEventFilter(this); }

    QStringList texts;
    // Stays empty if the window never reports its upload as finished, which makes a comparison
    // with the expected end text fail.
    QString finalLabel;
    bool shown = false;
    bool closed = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter runs for the events of the whole application, so everything but the upload
        // window is turned away here by name first.
        if (watched->objectName() != QLatin1String("frmULStat"))
            return false;
        // A name alone does not prove the type; the cast gives null for another kind of object and
        // the event is passed over.
        auto *window = qobject_cast<UploadProgressWindow *>(watched);
        if (!window)
            return false;
        // An application filter sees an event before its receiver does, so the connections exist
        // before the window handles its own show event. The shown flag limits this to the first
        // showing; connecting twice would record each text twice.
        if (event->type() == QEvent::Show && !shown) {
            shown = true;
            auto *runner = window->findChild<OperationRunner *>();
            // Having the watcher as context object ends the connection when the watcher is
            // destroyed, so the lambda cannot write to a list that is gone.
            connect(runner, &OperationRunner::progressed, this,
                    [this](const OperationProgress &p) { texts << p.status; });
            // The label is read at the moment of the signal, because the window may no longer
            // exist when the test looks at the result.
            connect(window, &UploadProgressWindow::uploadFinished, this, [this, window] {
                finalLabel = window->findChild<QLabel *>(QStringLiteral("Label1"))->text();
            });
        } else if (event->type() == QEvent::Hide) {
            closed = true;
        }
        // False lets the event go on to its receiver; true would swallow the window's show and
        // hide events and change what is being tested.
        return false;
    }
};

// Searches all levels below the parent. A missing widget ends the whole program through qFatal(),
// because the callers dereference the result at once and QVERIFY cannot be used in a function that
// returns a value.
template <typename T> T *child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Types as a user would, key by key, so validators and edit signals take part; a setting bound to
// the box is therefore written after each accepted key. With everything selected, the first key
// replaces the old text.
void setText(QWidget *dlg, const char *box, const QString &text)
{
    auto *edit = child<QLineEdit>(dlg, box);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // With an empty text no key has been typed and the old content is still selected, so Delete is
    // what clears it.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
}

QString fileText(const QString &path)
{
    // Latin-1 turns each byte into exactly one character, so no byte of a page can be lost or
    // rejected in decoding and searches see the file as it was written.
    return QString::fromLatin1(test::readFile(path));
}

} // namespace

class TestWebCalendar : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    // This and the export directory end in a slash, because file names are appended to them
    // directly. Code that needs the bare directory name uses chopped(1).
    QString m_calendar;
    QString m_exports;
    test::ScriptedPrompter m_prompter;
    UrlCatcher m_browser;
    // Fixes "today" at 15 March 2004, from which come the month the calendar opens on, the preset
    // range of 3/1/2004 to 3/31/2004 and the dates in the expected file names.
    FixedClock m_clock{QDateTime(QDate(2004, 3, 15), QTime(9, 30))};
    QTemporaryDir m_certDir;
    QString m_certFile;
    // Owned by the test: created in openCalendar(), deleted and set back to null in cleanup().
    CalendarWindow *m_cal = nullptr;

    // The calendar window's status-bar pane (Label2(1)).
    static QString statusText()
    {
        QLabel *pane = StatusTextLabel();
        // Without a status bar a text is returned rather than a null pointer followed, so the
        // failing comparison tells what was missing.
        return pane ? pane->text() : QStringLiteral("(no status bar)");
    }

    // The calendar window as the application wires it, on 15 March 2004.
    void openCalendar()
    {
        // Wired before it is shown, so the application's connections are already there when the
        // first activation happens.
        m_cal = new CalendarWindow;
        Application::wireCalendarWindow(m_cal);
        m_cal->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_cal));
        // Being exposed on the X display does not mean the activation has been handled; that comes
        // later through the event loop, so it is polled for. The date check after it shows that
        // the fixed clock took effect.
        QTRY_VERIFY(m_cal->firstActivationDone());
        QCOMPARE(m_cal->selectedDate().toDate(), QDate(2004, 3, 15));
    }

    // File > "Export to &Html"; inside the window `work` runs with it.
    void exportFromMenu(const std::function<void(ExportDialog *)> &work)
    {
        // A check that fails inside the callable leaves only the callable, not the test function.
        // For that reason tests carry the result out in a local variable such as "exported" and
        // verify it again after the window has closed.
        QAction *item = m_cal->action(QStringLiteral("mnuFExportW"));
        QVERIFY(item->isEnabled());
        QVERIFY(test::InDialog(item, "frmExport", [&work](QDialog *d) {
            auto *dlg = qobject_cast<ExportDialog *>(d);
            QVERIFY(dlg);
            work(dlg);
        }));
    }

    // Sets the range and presses "&Export"; waits for the export's end.
    static bool runExport(ExportDialog *dlg, const QString &from, const QString &to)
    {
        setText(dlg, "txDate_0", from);
        setText(dlg, "txDate_1", to);
        // The spy has to exist before the click, since it only records signals emitted after it
        // was made. Its first argument tells whether the export succeeded, its second whether it
        // was cancelled.
        QSignalSpy finished(dlg->runner(), &OperationRunner::finished);
        // The wait that follows keeps the event loop running so the export can proceed. If it
        // times out it gives false, and the && then keeps first() from being called on an empty
        // spy.
        QTest::mouseClick(child<QPushButton>(dlg, "Command1_0"), Qt::LeftButton);
        // An upload that waits for a silent server takes its time-out first.
        return finished.wait(90000) && finished.first().at(0).toBool();
    }

    void useServer(const FtpTestServer &server, const QString &password, bool allowPlain = true)
    {
        // Changes the shared settings directly, so it has to be called before the export window
        // opens and presets its controls from them. allowPlain is the permission to log in without
        // encryption.
        Settings &s = AppSettings();
        // This setting is the text "True" or "False" and not a bool, just as the passive mode
        // below is the text "1".
        s.exchange.autoUpload = QStringLiteral("True");
        s.exchange.ftpServer = server.address();
        s.exchange.ftpUser = FtpTestServer::user();
        s.exchange.ftpPassword = password;
        s.exchange.ftpPassive = QStringLiteral("1");
        // With no directory the files land in the server's root folder, which is where the tests
        // look for them.
        s.exchange.ftpDir.clear();
        s.exchange.allowPlainLogin = allowPlain;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Checked first, because the tests rely on real window exposure, activation and focus,
        // which a platform without a display would not give in the same way.
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X display");
        // The prompter and the clock are installed as pointers to members of this object, so they
        // stay valid for as long as tests run.
        Prompter::setInstance(&m_prompter);
        Clock::setInstance(&m_clock);
        // Covers the "file" scheme only, which is enough because the pages viewed are local
        // copies. No real browser is started.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_browser, "open");
        m_calendar = m_tmp.path() + QStringLiteral("/calendar/");
        m_exports = m_tmp.path() + QStringLiteral("/web/");
        // Shared state set once for the whole run. init() does not reset it, so a test that
        // changes a value here, as htmlModeControls() does with the calendar name, has to put it
        // back itself.
        SessionState &app = sessionState();
        app.appDir = test::appDir();
        app.dataDir = m_calendar;
        app.activeCalendarName = QStringLiteral("default");
        app.weekdayNames = BuildWeekdayNames();
        app.versionText = VersionText();
        app.paintSuppressed = false;
        // A throwaway certificate for 127.0.0.1 that nothing here trusts.
        m_certFile = m_certDir.filePath(QStringLiteral("server.pem"));
        QVERIFY(test::makeServerCertificate(m_certFile));
    }

    void cleanupTestCase()
    {
        // The handler and the clock are members of this object and must not stay registered after
        // it is destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        Clock::setInstance(nullptr);
    }

    void init()
    {
        // The export directory is removed and left missing: an export has to create it, and
        // refusals() takes its absence as proof that nothing was written. The calendar's
        // directory, in contrast, is created again at once.
        QDir(m_exports).removeRecursively();
        QDir(m_calendar).removeRecursively();
        QVERIFY(QDir().mkpath(m_calendar));
        m_prompter.asked.clear();
        m_prompter.answers.clear();
        m_browser.opened.clear();
        // Assigning a fresh Settings drops what the test before left behind, such as server data
        // or a ticked upload. The values below it have to follow, or they would be overwritten
        // too.
        AppSettings() = Settings();
        AppSettings().interface.showTips = false; // the start-up tip is tested with the find window
        AppSettings().exchange.webDir = m_exports;
        // Comes last, so the window is created with the settings and the empty calendar directory
        // already in place.
        openCalendar();
    }

    void cleanup()
    {
        if (m_cal) {
            m_cal->close();
            delete m_cal;
            // Set back to null so that a later cleanup cannot delete the same window again.
            m_cal = nullptr;
        }
    }

    // Every control of the HTML mode, preset from and writing to its setting.
    void htmlModeControls()
    {
        // Set before the window opens, because the check box takes its state from the setting at
        // that time.
        AppSettings().exchange.scriptPopups = true;
        exportFromMenu([&](ExportDialog *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Export to HTML"));
            // The preset range is the month of the calendar's selected date: 15 March 2004 gives
            // 3/1/2004 to 3/31/2004.
            QCOMPARE(child<QLineEdit>(dlg, "txDate_0")->text(), QStringLiteral("3/1/2004"));
            QCOMPARE(child<QLineEdit>(dlg, "txDate_1")->text(), QStringLiteral("3/31/2004"));
            QCOMPARE(child<QLabel>(dlg, "Label1")->text(), m_exports);
            QCOMPARE(child<QLineEdit>(dlg, "Text1_0")->text(), QStringLiteral("TL"));
            QCOMPARE(child<QLabel>(dlg, "lblTitle")->text(), QStringLiteral("Html titles"));
            QCOMPARE(child<QLineEdit>(dlg, "Text1_1")->text(), QStringLiteral("Tellaro's"));
            QCOMPARE(child<QCheckBox>(dlg, "Check1_2")->text(), QStringLiteral("Include holidays"));
            QVERIFY(!child<QCheckBox>(dlg, "Check1_2")->isChecked());
            QCOMPARE(child<QCheckBox>(dlg, "ckJSWind")->text(),
                     QStringLiteral("Use Javascript windows"));
            QVERIFY(child<QCheckBox>(dlg, "ckJSWind")->isChecked());
            // The two labels stand on either side of the number box; joined with a "#" in its
            // place they are checked as the one sentence a user reads.
            QCOMPARE(child<QLabel>(dlg, "lblShow")->text() + QLatin1Char('#') +
                         child<QLabel>(dlg, "lblChars")->text(),
                     QStringLiteral("Show  # characters of notes"));
            QCOMPARE(child<QLineEdit>(dlg, "txtNChars")->text(), QStringLiteral("150"));
            auto *upload = child<QCheckBox>(dlg, "ckUpload");
            auto *options = child<QPushButton>(dlg, "cmdUOpt");
            QCOMPARE(upload->text(), QStringLiteral("Automatic Upload"));
            QCOMPARE(options->text(), QStringLiteral("Upload Settings"));
            QVERIFY(!upload->isChecked());
            QVERIFY(!options->isEnabled());
            // The window as a user sees it, kept beside the test program.
            QVERIFY(dlg->grab().save(QCoreApplication::applicationDirPath() +
                                     QStringLiteral("/export-html-window.png")));

            // Each writes its setting at once.
            setText(dlg, "Text1_1", QStringLiteral("Club"));
            QCOMPARE(AppSettings().exchange.webTitle, QStringLiteral("Club"));
            setText(dlg, "Text1_0", QStringLiteral("club"));
            QCOMPARE(AppSettings().exchange.webFileStem, QStringLiteral("club"));
            // Clicks close to the left edge, on the tick box itself. A click in the middle of a
            // widget wider than its text could miss the area that reacts.
            QTest::mouseClick(child<QCheckBox>(dlg, "Check1_2"), Qt::LeftButton, {}, QPoint(6, 8));
            QVERIFY(AppSettings().exchange.includeHolidays);
            QTest::mouseClick(child<QCheckBox>(dlg, "ckJSWind"), Qt::LeftButton, {}, QPoint(6, 8));
            QVERIFY(!AppSettings().exchange.scriptPopups);
            setText(dlg, "txtNChars", QStringLiteral("80"));
            QCOMPARE(AppSettings().exchange.noteCharsPerDay, qint16(80));
            // Typed key by key: "8" replaces the selected "80" and is written as 8, then the
            // letter "o" is not accepted, so the setting ends at 8 and neither at 80 nor at 0.
            setText(dlg, "txtNChars", QStringLiteral("8o")); // not a number: not taken
            QCOMPARE(AppSettings().exchange.noteCharsPerDay, qint16(8));
            // "Upload Settings" is there exactly while "Automatic Upload" is ticked.
            QTest::mouseClick(upload, Qt::LeftButton, {}, QPoint(6, 8));
            QCOMPARE(AppSettings().exchange.autoUpload, QStringLiteral("True"));
            QVERIFY(options->isEnabled());
            bool optionsShown = false;
            // Queued before the click, because the click does not return while the modal upload
            // options are open. The zero timer fires inside that window's own event loop and finds
            // it as the active modal widget.
            QTimer::singleShot(0, this, [&] {
                auto *ftp = qobject_cast<UploadOptionsDialog *>(QApplication::activeModalWidget());
                optionsShown = ftp && ftp->windowTitle() == QLatin1String("Upload Options");
                // Closing the window is what lets the click below return; otherwise the test would
                // hang there. A wrong title still closes it and shows up in optionsShown.
                if (ftp)
                    ftp->reject();
            });
            QTest::mouseClick(options, Qt::LeftButton);
            QVERIFY(optionsShown);
            QTest::mouseClick(upload, Qt::LeftButton, {}, QPoint(6, 8));
            QCOMPARE(AppSettings().exchange.autoUpload, QStringLiteral("False"));
            QVERIFY(!options->isEnabled());

            // Help lines in the calendar's status bar.
            const QList<std::pair<const char *, QString>> lines{
                {"Text1_0", QStringLiteral("Name for your html export file.")},
                {"Label1",
                 QStringLiteral("Directory to create html files in.  Existing files of "
                                "the same names (i.e. Tl111997.htm) will be overwritten! ")},
                {"Check1_2", QStringLiteral("Include holidays in data being exported.")},
                {"Command1_0", QStringLiteral("Begin export.")}};
            for (const auto &[name, text] : lines) {
                // An enter event sent directly takes the place of moving the pointer. sendEvent()
                // delivers at once and does not take ownership, so an event on the stack is fine.
                QEvent enter(QEvent::Enter);
                QApplication::sendEvent(child<QWidget>(dlg, name), &enter);
                QCOMPARE(statusText(), text);
            }
            dlg->reject();
        });
        QVERIFY(m_prompter.boxes().isEmpty()); // no export, no question

        // The data-file mode has none of them.
        ExportDialog tld(ExportDialog::Mode::DataFile, &m_cal->store(), QDate(2004, 3, 15));
        // Plain findChild() is used here instead of child(), which would end the program for a
        // missing widget; here missing is the right result.
        QVERIFY(!tld.findChild<QCheckBox *>(QStringLiteral("ckUpload")));
        QVERIFY(!tld.findChild<QLineEdit *>(QStringLiteral("Text1_1")));

        // Values of a user calendar's profile are marked in dark blue.
        sessionState().activeCalendarName = QStringLiteral("work");
        ExportDialog other(ExportDialog::Mode::Html, &m_cal->store(), QDate(2004, 3, 15));
        // The name is put back right after construction, so the colours checked below were settled
        // while the window was built, and the following tests find the default calendar again.
        sessionState().activeCalendarName = QStringLiteral("default");
        for (const char *name : {"lblDir", "lblName", "lblTitle", "ckUpload"})
            QCOMPARE(child<QWidget>(&other, name)->palette().color(QPalette::WindowText),
                     QColor(0, 0, 192));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("place"); // of the export directory; empty: the usual one
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // An empty title against the usual directory, so only the title can be the reason for the
        // refusal. The rows after it have a title and differ only in the directory.
        QTest::newRow("no title") << ""
                                  << ""
                                  << "You must have a title for the page"
                                  << "Text1_1";
        const QString refusal =
            "Sorry, I cannot use my own data directory as an export directory.\n"
            "Please select a different directory to export html files to.";
        QTest::newRow("data directory") << "Mine"
                                        << "data" << refusal << "Command2";
        // The path reads differently but leads to the same directory, so comparing the path texts
        // would not be enough to refuse it.
        QTest::newRow("link to it") << "Mine"
                                    << "link" << refusal << "Command2";
        // Schedules and audio notes, no notes year: still a calendar's, whose
        // audio notes an export there would remove.
        QTest::newRow("another calendar") << "Mine"
                                          << "other" << refusal << "Command2";
    }

    void refusals()
    {
        QFETCH(QString, title);
        QFETCH(QString, place);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        const QString other = m_tmp.path() + QStringLiteral("/other/");
        QDir(other).removeRecursively();
        QVERIFY(QDir().mkpath(other));
        QVERIFY(test::writeFile(other + QStringLiteral("052004.dat"), "\xA6TLS\xA6\r\n"));
        QVERIFY(test::writeFile(other + QStringLiteral("05012004.wav"), "RIFF"));
        const QString link = m_tmp.path() + QStringLiteral("/tocalendar");
        // QFile::link() fails if the name is taken, and an earlier row has left its link there.
        // Removing a link does not touch the directory it points to.
        QFile::remove(link);
        QVERIFY(QFile::link(m_calendar.chopped(1), link));
        // An empty place matches none of these branches and keeps the export directory that init()
        // set.
        if (place == QLatin1String("data"))
            AppSettings().exchange.webDir = m_calendar.chopped(1); // without the slash
        else if (place == QLatin1String("link"))
            AppSettings().exchange.webDir = link;
        else if (place == QLatin1String("other"))
            AppSettings().exchange.webDir = other;
        exportFromMenu([&](ExportDialog *dlg) {
            // QApplication::focusWidget() is null while no window of the program is active, so the
            // dialog is made active before the focus is checked.
            QApplication::setActiveWindow(dlg);
            setText(dlg, "Text1_1", title);
            QTest::mouseClick(child<QPushButton>(dlg, "Command1_0"), Qt::LeftButton);
            // The prompter records a box as its title, a bar and its message. Comparing with a
            // one-element list also proves that no second question followed.
            QCOMPARE(m_prompter.boxes(), QStringList{QStringLiteral("Tellaro|") + message});
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            QVERIFY(dlg->isVisible());
            QVERIFY(!dlg->isExporting());
            dlg->reject();
        });
        // Repeated outside the callable: it fails too if the callable never ran or was left early
        // by a failed check.
        QCOMPARE(m_prompter.boxes().size(), 1);
        QVERIFY(!QDir(m_exports).exists());
        // Both the names and the count matter: nothing was removed from the other calendar and no
        // page was added to it.
        QCOMPARE(QDir(other).entryList(QDir::Files),
                 (QStringList{QStringLiteral("05012004.wav"), QStringLiteral("052004.dat")}));
    }

    // An export without upload: the question names the page to link, and
    // "&Yes" hands the last page to the desktop's browser.
    void exportAndView()
    {
        CalendarStore &store = m_cal->store();
        // Typed just now: the window has the store write it before the export.
        store.setNoteEntry(3, 15, QStringLiteral("<b>x</b> & \"y\""));
        ScheduleSlot slot;
        slot.text = QStringLiteral("Dentist");
        // The first argument is the day of the month shown, so the export puts this entry on the
        // page for 15 March, TL03152004.htm.
        store.setScheduleSlot(15, 14, 0, slot);
        // A colour kept as a reference to the desktop's colours is written as
        // the colour the desktop has now.
        const QPalette before = QApplication::palette();
        QPalette palette = before;
        // The three bytes 0x12, 0x34 and 0x56 come back in the page as "#123456", a colour
        // unlikely to appear by chance, so finding it shows the reference was looked up during the
        // export.
        palette.setColor(QPalette::Active, QPalette::Base, QColor(0x12, 0x34, 0x56));
        QApplication::setPalette(palette);
        AppSettings().display.gridBackground = SystemColour(5);
        AppSettings().exchange.includeSchedules = true;
        m_prompter.answers = {0}; // "&Yes": view it
        bool exported = false;
        exportFromMenu([&](ExportDialog *dlg) {
            exported = runExport(dlg, QStringLiteral("3/1/2004"), QStringLiteral("4/30/2004"));
        });
        // Restored before the first check, because a failing check returns from the test and would
        // leave the changed palette to the tests after it.
        QApplication::setPalette(before);
        QVERIFY(exported);
        // The range covers two months, so there is a page for each, TL032004.htm and TL042004.htm,
        // and the question names the last. An export of a single month, as in the tests below, is
        // called TL.htm instead.
        QCOMPARE(m_prompter.boxes(),
                 QStringList{QStringLiteral(
                     "Web calendar finished|You should create a link to \"TL042004.htm\" on your "
                     "home page and upload the calendar files to your web site.   Do you want to "
                     "view the html calendar now?")});
        QCOMPARE(m_browser.opened,
                 QList<QUrl>{QUrl::fromLocalFile(m_exports + QStringLiteral("TL042004.htm"))});
        const QString march = fileText(m_exports + QStringLiteral("TL032004.htm"));
        // The markup characters of the note have to arrive escaped: the tags, the ampersand and
        // the quotes are shown as text and do not act as HTML.
        QVERIFY(march.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; &quot;y&quot;")));
        QVERIFY(
            march.contains(QStringLiteral(" <TR BGCOLOR=\"#123456\" VALIGN=\"top\" Height=15%>")));
        QVERIFY(march.contains(QStringLiteral("<A HREF=\"TL03152004.htm\" target=cal_sched>")));
        QVERIFY(fileText(m_exports + QStringLiteral("TL03152004.htm"))
                    .contains(QStringLiteral("Dentist")));
        QVERIFY(QFile::exists(m_exports + QStringLiteral("tl_sched.gif")));
        // The calendar still shows its own month and data.
        QCOMPARE(m_cal->selectedDate().toDate(), QDate(2004, 3, 15));
        // The export went through April and read other data, which must not leak into the open
        // calendar's selected date or its notes.
        QCOMPARE(store.notesYear().entry(3, 15), QStringLiteral("<b>x</b> & \"y\""));
    }

    // "Automatic Upload": after the export the upload window sends the files
    // to the server, counts up and closes; the question says where they went.
    void autoUploadSendsTheFiles()
    {
        // A server that stores the bytes it receives, in ASCII mode too.
        FtpTestServer server(QStringLiteral("bytes"));
        QVERIFY(server.port() > 0);
        useServer(server, FtpTestServer::password());
        Settings &s = AppSettings();
        s.exchange.includeSchedules = true;
        s.exchange.includeAudio = true;
        s.exchange.scriptPopups = true;
        // The note below has 78 characters repeated 40 times, 3120 in all, far above this limit of
        // 20, so it cannot fit in the day's cell.
        s.exchange.noteCharsPerDay = 20;
        CalendarStore &store = m_cal->store();
        store.setNoteEntry(3, 10,
                           QStringLiteral("A note long enough to get a page of its own, "
                                          "and then some more words to send.")
                               .repeated(40));
        ScheduleSlot slot;
        slot.text = QStringLiteral("Standup");
        store.setScheduleSlot(10, 9, 0, slot);
        // The length is given because the data contains a zero byte; without it the array would
        // end after the first 6 bytes. The line-end bytes in both orders would be changed by a
        // transfer in text mode, so they show whether binary mode was used.
        QByteArray wave("RIFF\r\n\x00\x01\x02\n\r", 11);
        wave += QByteArray(5000, '\x7f');
        QVERIFY(test::writeFile(m_calendar + QStringLiteral("03102004.wav"), wave));

        // Created before the menu item is triggered, or the showing of the upload window would be
        // missed.
        UploadWatcher watcher;
        m_prompter.answers = {1}; // "&No": do not view it
        bool exported = false;
        exportFromMenu([&](ExportDialog *dlg) {
            exported = runExport(dlg, QStringLiteral("3/1/2004"), QStringLiteral("3/31/2004"));
            // When runExport() returns, the upload has to be over as well, not just the writing of
            // the pages.
            QVERIFY(!dlg->isUploading());
        });
        QVERIFY(exported);
        QVERIFY(watcher.shown);
        QVERIFY(watcher.closed);
        QCOMPARE(watcher.finalLabel, QStringLiteral("Upload complete"));
        QVERIFY(watcher.texts.contains(QStringLiteral("Connected to ") + server.address()));
        // The status counts up through each file.
        QVERIFY(watcher.texts.contains(QStringLiteral("Uploaded: 100")));
        QVERIFY(watcher.texts.contains(QStringLiteral("Uploaded: 200")));
        QVERIFY(watcher.texts.contains(QStringLiteral("Upload: TL.htm to ") + server.address()));
        QCOMPARE(m_prompter.boxes(),
                 QStringList{QStringLiteral("Web calendar finished|Uploaded calendar to ") +
                             server.address() +
                             QStringLiteral("\n\nDo you want to view the html calendar (local "
                                            "copy) now?")});
        QVERIFY(m_browser.opened.isEmpty());

        // Every file of the export arrived byte for byte: text files in
        // ASCII mode, the others in binary mode.
        const QStringList local = QDir(m_exports).entryList(QDir::Files, QDir::Name);
        // Checked by name first: the comparison with the server below would also hold if the
        // export had left out the same file on both sides.
        for (const char *name :
             {"TL.htm", "TL03102004.htm", "TL_03102004_.htm", "03102004.wav", "nwwnd.js",
              "tl_sched.gif", "tl_spac.gif", "tl_spkr.gif", "tl_nb.gif"})
            QVERIFY2(local.contains(QLatin1String(name)), name);
        // Equal lists mean that nothing is missing and also that no temporary ".part" file was
        // left on the server.
        QCOMPARE(QDir(server.root()).entryList(QDir::Files, QDir::Name), local);
        for (const QString &name : local) {
            const QByteArray sent = test::readFile(m_exports + name);
            const QByteArray arrived = test::readFile(server.root() + QLatin1Char('/') + name);
            const QString log = server.log();
            // A file is sent under its name with ".part" added and gets its real name afterwards,
            // so that is the name to look for in the log.
            const qsizetype stor = log.indexOf(QStringLiteral("STOR ") + name + QStringLiteral(".part"));
            QVERIFY2(stor >= 0, qPrintable(name));
            // The transfer type in force is the last TYPE command before this STOR, so the search
            // goes backwards from it. Six characters take in "TYPE A" or "TYPE I".
            const QString type = log.mid(log.lastIndexOf(QLatin1String("TYPE "), stor), 6);
            QCOMPARE(type, IsTextTransferName(name) ? QStringLiteral("TYPE A") : QStringLiteral("TYPE I"));
            QVERIFY2(arrived == sent, qPrintable(name));
        }
        // The loop compared the server with the export directory only; this compares with the
        // original bytes, so a change made while the export copied the recording would show too.
        QCOMPARE(test::readFile(server.root() + QStringLiteral("/03102004.wav")), wave);
    }

    void failedUploadIsReported_data()
    {
        // %1 stands for the server's address.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("allowPlain");
        QTest::addColumn<QString>("error");
        QTest::newRow("wrong password")
            << "plain" << "wrong" << true
            << "Err: The FTP server %1 refused the user name or password (the server said: 530 "
               "Authentication failed)";
        // The login succeeds here and the first file is refused, so the message names the file and
        // not the login.
        QTest::newRow("no room on the server")
            << "full" << FtpTestServer::password() << true
            << "Err: The FTP server refused the file TL.htm (the server said: 552 Requested file "
               "action aborted. Exceeded storage allocation)";
        // The server refuses AUTH and the unencrypted login is not permitted, so the upload has to
        // stop before it sends a user name.
        QTest::newRow("server without TLS")
            << "plain" << FtpTestServer::password() << false
            << "Err: The FTP server %1 does not offer an encrypted login (TLS), so the user name "
               "and password were not sent (the server said: 500 Command \"AUTH\" not "
               "understood).  Only if this server cannot encrypt, tick \"Allow unencrypted "
               "login\" in the upload settings: the password then crosses the network readable";
        // The unencrypted login is permitted in this row, yet the upload must still stop: the
        // permission does not extend to a server whose certificate fails the check.
        QTest::newRow("certificate not trusted")
            << "tls" << FtpTestServer::password() << true
            << "Err: The certificate of the FTP server %1 is not trusted, so the user name and "
               "password were not sent (SSL certificate problem: self-signed certificate)";
        // This row really waits out the 30 seconds, which the 90 seconds in runExport() leave room
        // for.
        QTest::newRow("server silent")
            << "mute" << FtpTestServer::password() << true
            << "Err: The FTP server %1 did not answer in time (timed out after 30 seconds)";
    }

    // A failed upload is shown as a failure, naming its cause, and "&Yes"
    // still opens the local copy.
    void failedUploadIsReported()
    {
        QFETCH(QString, mode);
        QFETCH(QString, password);
        QFETCH(bool, allowPlain);
        QFETCH(QString, error);
        FtpTestServer server(mode, mode == QLatin1String("tls") ? m_certFile : QString());
        QVERIFY(server.port() > 0);
        useServer(server, password, allowPlain);
        m_prompter.answers = {0};
        bool exported = false;
        exportFromMenu([&](ExportDialog *dlg) {
            exported = runExport(dlg, QStringLiteral("3/1/2004"), QStringLiteral("3/31/2004"));
        });
        // True although the upload failed: the result speaks of the export, whose pages were
        // written. The failure shows in the question and the status bar.
        QVERIFY(exported);
        // Puts the address, known only once the server runs, in place of %1. The row without a %1
        // keeps its text as it is.
        error = error.arg(server.address());
        QCOMPARE(m_prompter.boxes(),
                 QStringList{QStringLiteral("Web calendar not uploaded|") + error +
                             QStringLiteral(".  You'll need to check your upload settings and try "
                                            "again, or upload the files manually.\n\nDo you want "
                                            "to view the html calendar (local copy) now?")});
        // first() is only reached if the comparison above found exactly one question.
        QCOMPARE(m_prompter.asked.first().icon, PromptIcon::Warning);
        QCOMPARE(m_prompter.asked.first().kind, PromptKind::SystemBox);
        QCOMPARE(statusText(), error);
        QCOMPARE(m_browser.opened,
                 QList<QUrl>{QUrl::fromLocalFile(m_exports + QStringLiteral("TL.htm"))});
        // Also holds for the server that ran out of room: no partial file is left behind there.
        QCOMPARE(QDir(server.root()).entryList(QDir::Files), QStringList());
        // Where the refusal came before the login, no login was sent.
        if (!allowPlain || mode == QLatin1String("tls")) {
            // The log is checked as well as the message, since the message only claims that
            // nothing was sent.
            QVERIFY2(!server.log().contains(QLatin1String("USER")), qPrintable(server.log()));
            QVERIFY2(!server.log().contains(QLatin1String("PASS")), qPrintable(server.log()));
        }
    }

    // The upload settings' check box, ticked in the window the export
    // window opens, lets a server without TLS get the files.
    void clearLoginAllowedInTheUploadSettings()
    {
        FtpTestServer server(QStringLiteral("plain"));
        QVERIFY(server.port() > 0);
        useServer(server, FtpTestServer::password(), false);
        m_prompter.answers = {1};
        bool exported = false;
        exportFromMenu([&](ExportDialog *dlg) {
            // Queued before the click on "Upload Settings", which blocks until the options window
            // is closed. If no such window appears the lambda does nothing and the check of
            // allowPlainLogin fails.
            QTimer::singleShot(0, this, [&] {
                auto *ftp = qobject_cast<UploadOptionsDialog *>(QApplication::activeModalWidget());
                if (!ftp)
                    return;
                auto *allow = ftp->findChild<QCheckBox *>(QStringLiteral("chkAllowPlain"));
                // The click falls near the left edge at half the height, on the tick box itself,
                // whatever height the layout gave the widget.
                QTest::mouseClick(allow, Qt::LeftButton, {}, QPoint(6, allow->height() / 2));
                QTest::mouseClick(ftp->findChild<QPushButton *>(QStringLiteral("cmdSave")),
                                  Qt::LeftButton);
            });
            QTest::mouseClick(child<QPushButton>(dlg, "cmdUOpt"), Qt::LeftButton);
            // Saving has to write the setting at once, because the export started next from the
            // same open window reads it.
            QVERIFY(AppSettings().exchange.allowPlainLogin);
            exported = runExport(dlg, QStringLiteral("3/1/2004"), QStringLiteral("3/31/2004"));
        });
        QVERIFY(exported);
        QCOMPARE(m_prompter.boxes(),
                 QStringList{QStringLiteral("Web calendar finished|Uploaded calendar to ") +
                             server.address() +
                             QStringLiteral("\n\nDo you want to view the html calendar (local "
                                            "copy) now?")});
        // Shows that the login really went over the unencrypted connection and that the files did
        // not arrive some other way.
        QVERIFY(server.log().contains(QLatin1String("PASS clear")));
        QVERIFY(QFile::exists(server.root() + QStringLiteral("/TL.htm")));
    }

    // A server that does not permit renaming gets the files under their own
    // names, and the completion says so.
    void serverWithoutRenamingIsSaidSo()
    {
        // The outcome is a success with a remark, not a failure: the title stays "Web calendar
        // finished" and the explanation stands between the address and the question.
        FtpTestServer server(QStringLiteral("norename"));
        QVERIFY(server.port() > 0);
        useServer(server, FtpTestServer::password());
        m_prompter.answers = {1};
        bool exported = false;
        exportFromMenu([&](ExportDialog *dlg) {
            exported = runExport(dlg, QStringLiteral("3/1/2004"), QStringLiteral("3/31/2004"));
        });
        QVERIFY(exported);
        QCOMPARE(m_prompter.boxes(),
                 QStringList{QStringLiteral("Web calendar finished|Uploaded calendar to ") +
                             server.address() +
                             QStringLiteral("\n\nThe FTP server does not allow renaming files (the "
                                            "server said: 550 Not enough privileges), so each file "
                                            "was written under its own name while it was sent; an "
                                            "interrupted upload can leave a partial file there."
                                            "\n\nDo you want to view the html calendar (local "
                                            "copy) now?")});
        QVERIFY(QFile::exists(server.root() + QStringLiteral("/TL.htm")));
    }

    // A stored password that cannot be read is said so in the upload
    // options, and the upload does not log in with an empty one.
    void unreadablePasswordIsShown()
    {
        FtpTestServer server(QStringLiteral("plain"));
        QVERIFY(server.port() > 0);
        useServer(server, QString());
        // Has to come before the call that logs the warning. Qt Test also fails the test if the
        // announced message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("password cannot be read"));
        QVERIFY(PasswordFromStored(QStringLiteral("sbx1:not-a-sealed-value")).isEmpty());
        // The failed read leaves its reason behind, and the options window and the upload are
        // expected to show this same text.
        const QString problem = PasswordReadProblem();
        QVERIFY(problem.contains(QLatin1String("cannot be read")));

        AppSettings().exchange.autoUpload = QStringLiteral("True");
        m_prompter.answers = {1};
        bool exported = false;
        QString shownProblem;
        exportFromMenu([&](ExportDialog *dlg) {
            QTimer::singleShot(0, this, [&] {
                auto *ftp = qobject_cast<UploadOptionsDialog *>(QApplication::activeModalWidget());
                if (!ftp)
                    return;
                // A hidden label counts as no message, so a text that is set but not visible to
                // the user fails the check below.
                if (auto *label = ftp->findChild<QLabel *>(QStringLiteral("lblPasswordProblem")))
                    shownProblem = label->isVisible() ? label->text() : QString();
                ftp->reject();
            });
            QTest::mouseClick(child<QPushButton>(dlg, "cmdUOpt"), Qt::LeftButton);
            exported = runExport(dlg, QStringLiteral("3/1/2004"), QStringLiteral("3/31/2004"));
        });
        // Done before the checks, because the remembered problem belongs to the whole process; a
        // failing check would otherwise carry it into the next test.
        PasswordFromStored(QString()); // the slot reads again
        QVERIFY2(shownProblem.startsWith(problem), qPrintable(shownProblem));
        QVERIFY(exported);
        QCOMPARE(m_prompter.boxes().size(), 1);
        QVERIFY2(
            m_prompter.boxes().first().startsWith(QStringLiteral("Web calendar not uploaded|") + problem),
            qPrintable(m_prompter.boxes().first()));
        // Neither the empty password nor any other may reach the server, so the log must hold no
        // PASS command at all.
        QVERIFY(!server.log().contains(QLatin1String("PASS")));
    }

    // Cancel of a long export: the window stays, no upload starts, no
    // question comes, every page written is whole and the calendar is as it
    // was; the next export runs normally.
    void cancelOfALongExport()
    {
        FtpTestServer server(QStringLiteral("plain"));
        QVERIFY(server.port() > 0);
        useServer(server, FtpTestServer::password());
        m_cal->store().setNoteEntry(3, 15, QStringLiteral("kept"));
        UploadWatcher watcher;
        exportFromMenu([&](ExportDialog *dlg) {
            // From the year 1000 to 9999 there are 9000 years, or 108000 monthly pages, so the
            // export cannot finish before the test gets to cancel it.
            setText(dlg, "txDate_0", QStringLiteral("1/1/1000"));
            setText(dlg, "txDate_1", QStringLiteral("12/31/9999"));
            QSignalSpy progressed(dlg->runner(), &OperationRunner::progressed);
            QSignalSpy finished(dlg->runner(), &OperationRunner::finished);
            QTest::mouseClick(child<QPushButton>(dlg, "Command1_0"), Qt::LeftButton);
            // The click returns while the export is still going on, so the window is in its busy
            // state here and the button is disabled against a second start.
            QVERIFY(dlg->isExporting());
            QVERIFY(!child<QPushButton>(dlg, "Command1_0")->isEnabled());
            // Waits for two progress reports, so the cancel meets an export that is truly under
            // way and not one that has yet to begin.
            QTRY_VERIFY(progressed.size() >= 2);
            QVERIFY(statusText().startsWith(QStringLiteral("Exporting Calendar to HTML...")));
            QTest::mouseClick(child<QPushButton>(dlg, "cmdCancelOperation"), Qt::LeftButton);
            QVERIFY(finished.wait(30000));
            // The two arguments together tell a cancel from a failure: not successful, and
            // cancelled.
            QCOMPARE(finished.first().at(0).toBool(), false);
            QCOMPARE(finished.first().at(1).toBool(), true);
            QVERIFY(dlg->isVisible());
            QVERIFY(child<QPushButton>(dlg, "Command1_0")->isEnabled());
            QVERIFY(child<QLabel>(dlg, "lblOperationStatus")
                        ->text()
                        .contains(QStringLiteral("cancelled")));
            // Automatic upload is switched on in this test, so its window staying away is due to
            // the cancel alone.
            QVERIFY(!watcher.shown);
            // What was written is whole pages only, the earliest months first.
            const QStringList pages = QDir(m_exports).entryList(QDir::Files, QDir::Name);
            QVERIFY(!pages.isEmpty());
            // Fewer than 9000 times 12 pages proves that the export stopped early.
            QVERIFY(pages.size() < 9000 * 12);
            for (const QString &page : pages) {
                QVERIFY2(page.startsWith(QLatin1String("TL")) &&
                             page.endsWith(QLatin1String(".htm")),
                         qPrintable(page));
                // Each page has to end with its closing tag, which shows that a cancel takes
                // effect between pages and not in the middle of one.
                QVERIFY2(test::readFile(m_exports + page).endsWith("</HTML>\r\n"),
                         qPrintable(page));
            }
            // Month 01 of the year 1000, the first page of the range.
            QVERIFY(pages.contains(QStringLiteral("TL011000.htm")));

            // Once stopped, the window exports again.
            AppSettings().exchange.autoUpload = QStringLiteral("False");
            // Runs in the same window, so the cancelled export must have left no busy state
            // behind. After a success the window closes by itself, which the next check confirms.
            QVERIFY(runExport(dlg, QStringLiteral("3/1/2004"), QStringLiteral("3/31/2004")));
            QVERIFY(!dlg->isVisible());
        });
        QCOMPARE(m_prompter.boxes().size(), 1); // the one made export's question
        QVERIFY(m_prompter.boxes().first().startsWith(
            QStringLiteral("Web calendar finished|You should")));
        QCOMPARE(QDir(server.root()).entryList(QDir::Files), QStringList());
        QVERIFY(!server.log().contains(QLatin1String("PASS")));
        QCOMPARE(m_cal->selectedDate().toDate(), QDate(2004, 3, 15));
        QCOMPARE(m_cal->store().notesYear().entry(3, 15), QStringLiteral("kept"));
        // TL.htm comes from the second, single-month export, and the note in it shows that the
        // cancelled run did not disturb the calendar's data.
        QVERIFY(fileText(m_exports + QStringLiteral("TL.htm")).contains(QStringLiteral("kept")));

        // Esc while an export runs stops it and closes the window: no question.
        m_prompter.asked.clear();
        exportFromMenu([&](ExportDialog *dlg) {
            setText(dlg, "txDate_0", QStringLiteral("1/1/1000"));
            setText(dlg, "txDate_1", QStringLiteral("12/31/9999"));
            QSignalSpy finished(dlg->runner(), &OperationRunner::finished);
            QTest::mouseClick(child<QPushButton>(dlg, "Command1_0"), Qt::LeftButton);
            // Sent to the window and not to its cancel button: Esc has to stop the running export
            // first, and the window goes away only after that.
            QTest::keyClick(dlg, Qt::Key_Escape);
            QVERIFY(finished.wait(30000));
            QTRY_VERIFY(!dlg->isVisible());
            // Closing by Esc counts as rejected, so the caller cannot take the stopped export for
            // a finished one.
            QCOMPARE(dlg->result(), int(QDialog::Rejected));
        });
        QVERIFY(m_prompter.boxes().isEmpty());
    }
};

TELLARO_GUI_TEST_MAIN(TestWebCalendar)
#include "tst_webcalendar.moc"
