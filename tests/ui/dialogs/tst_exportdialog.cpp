/*
 * Drives the export window and the import flow through real widgets, then compares the prompts
 * shown, the files on disk and the notes held in the store. The test object keeps one temporary
 * directory, one scripted prompter and one store; initTestCase fixes the paths once, and init
 * rebuilds directories, settings, script and store before a test or data row runs. Prompts take
 * their answers from m_prompter, and file choosers take theirs from a global hook, so nothing
 * waits for a user. Answers and hooks must be in place before the click or call that needs them.
 * Init does not reset the hook, so tests clear it themselves.
 */
#include "scriptedprompter.h"
#include "storetest.h"
#include "modaldialog.h"
#include "testenv.h"

#include "app/application.h"
#include "core/operations/tldexport.h"
#include "core/operations/tldformat.h"
#include "core/platform/prompter.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/dialogs/dataimportwindow.h"
#include "ui/dialogs/exportdialog.h"
#include "ui/dialogs/icsimportdialog.h"
#include "ui/widgets/choosers.h"
#include "ui/widgets/operationprogressview.h"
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
#include <QTimer>
#include <QtTest>

using namespace tellaro;

namespace {

} // namespace

// The export window in its data-file mode and File > Import's window.
class TestExportDialog : public QObject
{
    Q_OBJECT

private:
    // Declared first and so destroyed last: the directory outlives m_store, whose files lie in it.
    QTemporaryDir m_tmp;
    // Both directory paths end in a slash, so a file name can be appended directly. Keep it that
    // way when changing them.
    QString m_calendar;
    QString m_exports;
    // Installed by address as the global prompter in initTestCase, so it has to stay a member and
    // not become a local of one test.
    test::ScriptedPrompter m_prompter;
    std::unique_ptr<CalendarStore> m_store;

    // Holds only while the file name setting keeps its default, TLExport; the window adds the
    // extension to what Text1_0 shows.
    QString tldPath() const { return m_exports + QStringLiteral("TLExport.tld"); }

    // Searches the whole widget tree below parent by object name. A missing name aborts the run,
    // so callers use the result without a null check.
    template<typename T> static T *child(QWidget *parent, const char *name)
    {
        T *w = parent->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }

    // The window over the calendar's store, shown as the menu shows it.
    std::unique_ptr<ExportDialog> open(const QDate &selected = QDate(2004, 3, 15))
    {
        // The window gets a bare pointer to the store. Holding the window in a local of the test
        // ends it before init replaces m_store.
        auto dlg = std::make_unique<ExportDialog>(ExportDialog::Mode::DataFile, m_store.get(),
                                                  selected);
        // show() returns at once, unlike exec(), so the test body itself can go on to type and
        // click in the window.
        dlg->show();
        return dlg;
    }

    // Runs fn on the first modal window of type T once it is up (a menu
    // opened by keys comes first, so a single shot would be too early).
    template<typename T> void whenModal(std::function<void(T *)> fn)
    {
        auto *poll = new QTimer(this);
        poll->setInterval(20);
        connect(poll, &QTimer::timeout, this, [poll, fn] {
            if (auto *dlg = qobject_cast<T *>(QApplication::activeModalWidget())) {
                // Stopped before fn runs, because fn may wait in an event loop of its own; a timer
                // still running would fire there and call fn again on the same window.
                poll->stop();
                // The timer is inside its own timeout signal here, so it is deleted later from the
                // event loop and not on the spot.
                poll->deleteLater();
                fn(dlg);
            }
        });
        poll->start();
    }

    // Opens a File menu item by its keys, as a user does: Alt+F, then key.
    static void fileMenuKey(CalendarWindow *cal, Qt::Key key)
    {
        // No window manager gives the focus back after a dialog closed.
        cal->activateWindow();
        // A failing check here leaves only this helper, not the test that called it; the test is
        // still marked as failed.
        QVERIFY(QTest::qWaitForWindowActive(cal));
        QTest::keyClick(cal, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        // The key goes to the open menu, not to the calendar window. For an item that opens a
        // modal window this call returns only after that window has closed, so whenModal must be
        // set up beforehand.
        QTest::keyClick(QApplication::activePopupWidget(), key);
    }

    // Types the text key by key, so the edit reacts as it does to a user, which a call of
    // QLineEdit::setText would not fully reproduce.
    static void setText(QWidget *dlg, const char *box, const QString &text)
    {
        auto *edit = child<QLineEdit>(dlg, box);
        // Selecting everything makes the first typed key replace the old text.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Empty text types no key at all and would leave the selected old text standing, so it is
        // deleted explicitly.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before any window opens, or a message would go to whatever prompter was
        // installed before.
        Prompter::setInstance(&m_prompter);
        QDir(m_tmp.path()).mkpath(QStringLiteral("calendar"));
        m_calendar = m_tmp.path() + QStringLiteral("/calendar/");
        m_exports = m_tmp.path() + QStringLiteral("/exports/");
        sessionState().appDir = test::appDir();
        sessionState().dataDir = m_calendar;
        sessionState().paintSuppressed = false;
    }

    // Qt Test calls this before each test function and before each row of a data-driven one, so
    // rows do not see each other's settings or notes.
    void init()
    {
        // The export directory is removed and not made again: a refused export can then be
        // recognised by its absence, and a successful one has to create it. Tests that put a file
        // there themselves call mkpath first.
        QDir(m_exports).removeRecursively();
        QDir(m_calendar).removeRecursively();
        QDir().mkpath(m_calendar);
        m_prompter.asked.clear();
        m_prompter.answers.clear();
        // Back to the defaults, since windows write their controls into these settings and would
        // carry them into the next test.
        AppSettings() = Settings();
        AppSettings().interface.showTips = false; // the start-up tip is tested with the find window
        AppSettings().exchange.exportFileDir = m_exports;
        m_store = std::make_unique<CalendarStore>();
        m_store->setDataDir(m_calendar);
        // The month comes first, then the year. March 2004 matches the date open() selects by
        // default, and setNoteEntry takes only month and day, so its year is the one loaded here.
        QVERIFY(m_store->SwitchScheduleMonth(3, 2004));
        QVERIFY(m_store->SwitchNotesYear(2004));
    }

    void presetsFromSettings()
    {
        // Set before open(), because the window takes its first values from the settings.
        AppSettings().exchange.includeSchedules = true;
        AppSettings().exchange.excludedLabel = 3;
        auto dlg = open();
        QCOMPARE(dlg->objectName(), QStringLiteral("frmExport"));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Export to TLD File"));
        QCOMPARE(child<QLineEdit>(dlg.get(), "txDate_0")->text(), QStringLiteral("3/15/2004"));
        // The end date is preset to the last day of the month of the selected date, here
        // 3/15/2004.
        QCOMPARE(child<QLineEdit>(dlg.get(), "txDate_1")->text(), QStringLiteral("3/31/2004"));
        QCOMPARE(child<QLineEdit>(dlg.get(), "Text1_0")->text(), QStringLiteral("TLExport"));
        QVERIFY(child<QCheckBox>(dlg.get(), "Check1_0")->isChecked());
        QCOMPARE(child<QComboBox>(dlg.get(), "Combo1")->currentText(), QStringLiteral("Priority"));
        // Controls write their settings at once.
        QTest::mouseClick(child<QCheckBox>(dlg.get(), "Check1_1"), Qt::LeftButton, {}, QPoint(6, 8));
        // Checked without pressing the export button: the click on the box alone has to store the
        // setting.
        QVERIFY(AppSettings().exchange.includeAudio);
        setText(dlg.get(), "Text1_0", QStringLiteral("march"));
        QCOMPARE(AppSettings().exchange.exportFileName, QStringLiteral("march"));
        // The default calendar comes first: its caption must not have the colour that marks a
        // value kept in a profile.
        QVERIFY(child<QLabel>(dlg.get(), "lblDir")->palette().color(QPalette::WindowText) !=
                QColor(0, 0, 192));

        // A user calendar keeps the directory and name in its profile: marked.
        sessionState().activeCalendarName = QStringLiteral("work");
        auto other = open();
        // Reset as soon as the window is open, ahead of the comparisons. A failing QCOMPARE leaves
        // the function, and init does not restore the session state, so later tests would run
        // under the name "work".
        sessionState().activeCalendarName = QStringLiteral("default");
        for (const char *caption : {"lblDir", "lblName"})
            QCOMPARE(child<QLabel>(other.get(), caption)->palette().color(QPalette::WindowText),
                     QColor(0, 0, 192));
    }

    void helpLinesInTheStatusBar()
    {
        QLabel pane;
        RegisterStatusTextLabel(&pane);
        auto dlg = open();
        const QList<std::pair<const char *, QString>> lines{
            {"Command1_0", QStringLiteral("Begin export.")},
            {"txDate_1", QStringLiteral("Export end date")},
            {"Check1_0", QStringLiteral("Include schedules in data being exported.")},
            {"Combo1", QStringLiteral("Excludes notes with the selected status label from your export")},
            {"Text1_0", QStringLiteral("Name for your export file.")}};
        for (const auto &[name, text] : lines) {
            QEvent enter(QEvent::Enter);
            // Sent directly instead of moving a pointer. sendEvent returns after the event was
            // handled, so the pane can be read on the next line.
            QApplication::sendEvent(child<QWidget>(dlg.get(), name), &enter);
            QCOMPARE(pane.text(), text);
        }
        // A move over the window's own background at (2, 2), outside the listed controls, has to
        // clear the help line; no leave event is sent for the last control.
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(dlg.get(), &move);
        QCOMPARE(pane.text(), QString());
        // The pane is a local. Without this the registered pointer would outlive it.
        RegisterStatusTextLabel(nullptr);
    }

    // Each row spoils one field and keeps the others valid, so the one expected check decides the
    // result. A message is written as title, bar, text, and focus names the field the user is sent
    // back to.
    void checksInOrder_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString range = QStringLiteral("Please enter a date between Jan 1, 1000 and Dec 31, 9999.");
        QTest::newRow("start empty") << "" << "4/1/2004" << "x" << "|Invalid Date." << "txDate_0";
        QTest::newRow("start no date") << "soon" << "4/1/2004" << "x"
                                       << "|Invalid Date.  " + range << "txDate_0";
        // 3/1/0999 can be read as a date but lies below the year 1000, so it gets its own title
        // and a longer text than "soon", which is no date at all.
        QTest::newRow("start year") << "3/1/0999" << "4/1/2004" << "x"
                                    << "Error! Temporal Disfunction!|Sorry, but my memory isn't "
                                       "that long and I'm confused by that date!  " +
                                           range + "  I think I can handle that."
                                    << "txDate_0";
        QTest::newRow("end empty") << "3/1/2004" << "" << "x" << "|Invalid Date." << "txDate_1";
        // Equal dates are refused too: the end has to be strictly later than the start, as the end
        // day itself is not exported.
        QTest::newRow("end not later") << "3/1/2004" << "3/1/2004" << "x"
                                       << "|Please enter a \"to\" date later than 3/1/2004"
                                       << "txDate_1";
        QTest::newRow("no title") << "3/1/2004" << "3/2/2004" << ""
                                  << "|You must have a title for the file" << "Text1_0";
    }

    void checksInOrder()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto dlg = open();
        // Without an active window QApplication::focusWidget() can be null, and the focus check
        // below dereferences it.
        QApplication::setActiveWindow(dlg.get());
        setText(dlg.get(), "txDate_0", start);
        setText(dlg.get(), "txDate_1", end);
        setText(dlg.get(), "Text1_0", title);
        QTest::mouseClick(child<QPushButton>(dlg.get(), "Command1_0"), Qt::LeftButton);
        // Exactly one box: the window stops at the first failed check and does not go on to report
        // others.
        QCOMPARE(m_prompter.boxes().size(), 1);
        // Compares the end of the box, which for "|Invalid Date." is the bar and the whole text
        // after it.
        QVERIFY2(m_prompter.boxes().first().endsWith(message), qPrintable(m_prompter.boxes().first()));
        // Compares the title, the part before the first bar, such as "Error! Temporal
        // Disfunction!". For rows that begin with a bar this part is empty and any title passes.
        QVERIFY(m_prompter.boxes().first().startsWith(message.section(QLatin1Char('|'), 0, 0)));
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(dlg->isVisible());
        QVERIFY(!dlg->isExporting());
        // The checks come before any file work, so not even the directory may have been created.
        QVERIFY(!QDir(m_exports).exists());
    }

    void refusesCalendarDirectory()
    {
        AppSettings().exchange.exportFileDir = m_calendar;
        auto dlg = open();
        QTest::mouseClick(child<QPushButton>(dlg.get(), "Command1_0"), Qt::LeftButton);
        QCOMPARE(m_prompter.boxes().size(), 1);
        QVERIFY(m_prompter.boxes().first().contains(QStringLiteral("data directory")));
        QVERIFY(!dlg->isExporting());
        // The calendar had no files after init, so an empty list shows that neither an export nor
        // a leftover was written there.
        QCOMPARE(QDir(m_calendar).entryList(QDir::Files), QStringList());

        // The folder browser refuses it too and opens again.
        QStringList offered{m_calendar, QStringLiteral("/usr"), m_exports};
        // Hands out one directory per opening of the chooser: the first two are refused and the
        // third is taken. The list is captured by reference, so the hook must be gone before this
        // function ends.
        SetFileChooserHook([&offered](const FileChooserRequest &) { return offered.takeFirst(); });
        QTest::mouseClick(child<QPushButton>(dlg.get(), "Command2"), Qt::LeftButton);
        SetFileChooserHook({});
        // An empty list proves that the chooser opened again after both refusals.
        QVERIFY(offered.isEmpty());
        // One box from the Export button and one for each of the two refused directories.
        QCOMPARE(m_prompter.boxes().size(), 3);
        QVERIFY(m_prompter.boxes().at(1).contains(QStringLiteral("data directory")));
        QVERIFY(m_prompter.boxes().at(2).endsWith(
            QStringLiteral("Sorry, I can't export to your Windows or System directories")));
        QCOMPARE(AppSettings().exchange.exportFileDir, m_exports);
        QCOMPARE(child<QLabel>(dlg.get(), "Label1")->text(), m_exports);
    }

    // A link to the calendar's directory and another calendar's directory,
    // known only by a schedule month there: refused as the calendar's own,
    // by the Export button, and nothing in either directory changes.
    void refusesEveryCalendarDirectory_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("link to the data directory") << QStringLiteral("link");
        QTest::newRow("another calendar") << QStringLiteral("other");
    }

    void refusesEveryCalendarDirectory()
    {
        QFETCH(QString, place);
        const QString link = m_tmp.path() + QStringLiteral("/link");
        const QString other = m_tmp.path() + QStringLiteral("/other/");
        // m_tmp is shared by both rows and init clears only the calendar and export directories,
        // so the link and the other directory of the previous row are removed here. Removing the
        // link leaves its target alone.
        QFile::remove(link);
        QDir(other).removeRecursively();
        QVERIFY(QDir().mkpath(other));
        // cleanPath drops the trailing slash, so the link points at the directory by its plain
        // name.
        QVERIFY(QFile::link(QDir::cleanPath(m_calendar), link));
        // The directory gets a schedule month and a sound file but no notes file like TL2004.DAT,
        // so recognising it by notes alone would not be enough.
        QVERIFY(test::writeFile(other + QStringLiteral("052004.dat"), "\xA6TLS\xA6\r\n"));
        QVERIFY(test::writeFile(other + QStringLiteral("05012004.wav"), "RIFF"));
        m_store->setNoteEntry(3, 15, QStringLiteral("kept"));
        // Saved so that the calendar has a real file whose bytes can be compared after the
        // refusal.
        QVERIFY(m_store->saveNotesYear());
        const QByteArray notes = test::readFile(m_calendar + QStringLiteral("TL2004.DAT"));
        AppSettings().exchange.exportFileDir =
            place == QLatin1String("link") ? link + QLatin1Char('/') : other;
        auto dlg = open();
        QTest::mouseClick(child<QPushButton>(dlg.get(), "Command1_0"), Qt::LeftButton);
        QCOMPARE(m_prompter.boxes().size(), 1);
        QVERIFY(m_prompter.boxes().first().contains(QStringLiteral("data directory")));
        QVERIFY(!dlg->isExporting());
        // The complete list is compared, so an export file added through the link would show up as
        // well as a lost notes file.
        QCOMPARE(QDir(m_calendar).entryList(QDir::Files),
                 QStringList{QStringLiteral("TL2004.DAT")});
        QCOMPARE(test::readFile(m_calendar + QStringLiteral("TL2004.DAT")), notes);
        // QDir sorts by name: "050..." comes before "052...", whatever order the files were
        // written in.
        QCOMPARE(QDir(other).entryList(QDir::Files),
                 (QStringList{QStringLiteral("05012004.wav"), QStringLiteral("052004.dat")}));
    }

    void exportWritesWhatTheCalendarHolds()
    {
        // Only in the store's memory so far. It can reach the export only if the window saves the
        // calendar before the export reads its files.
        m_store->setNoteEntry(3, 20, QStringLiteral("not saved yet"));
        AppSettings().exchange.includeSchedules = true;
        auto dlg = open();
        setText(dlg.get(), "txDate_1", QStringLiteral("4/1/2004"));
        // Created before the click so the signal cannot be missed. The export runs on after the
        // click returns, and wait() keeps the event loop going until it reports.
        QSignalSpy finished(dlg->runner(), &OperationRunner::finished);
        QTest::mouseClick(child<QPushButton>(dlg.get(), "Command1_0"), Qt::LeftButton);
        QVERIFY(finished.wait(10000));
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QVERIFY(!dlg->isVisible());
        const QList<QByteArray> lines = test::FileLines(test::readFile(tldPath()));
        // Five header lines, then one notes line per day, one line between the parts, and 288
        // schedule lines per day. From 3/15 up to but not including 4/1 makes 17 days, so 5 + 17 +
        // 1 + 4896 = 4919 lines.
        QCOMPARE(lines.size(), 5 + 17 + 1 + 17 * 288);
        // 3/20 is five days after the start on 3/15, so its note is the sixth line after the five
        // header lines.
        QCOMPARE(lines.at(5 + 5), QByteArray("not saved yet"));
        QVERIFY(m_prompter.boxes().isEmpty());
    }

    void overwriteDeclinedKeepsFile()
    {
        QDir().mkpath(m_exports);
        test::writeFile(tldPath(), "older export");
        // Answers are button positions: 1 is the second button, which declines here, and 0 is the
        // first, which agrees.
        m_prompter.answers = {1};
        auto dlg = open();
        QApplication::setActiveWindow(dlg.get());
        QSignalSpy finished(dlg->runner(), &OperationRunner::finished);
        QTest::mouseClick(child<QPushButton>(dlg.get(), "Command1_0"), Qt::LeftButton);
        // Declining ends the operation too, so finished comes although nothing was written.
        QVERIFY(finished.wait(10000));
        QCOMPARE(m_prompter.boxes(), QStringList{QStringLiteral(
                                       "File Exists|The file TLExport.tld already exists.  "
                                       "Overwrite this file?")});
        QCOMPARE(test::readFile(tldPath()), QByteArray("older export"));
        QVERIFY(dlg->isVisible());
        // The user is sent back to the file name, the value to change if the old file is to stay.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text1_0"));

        // The same window has to be usable for another try. The spy is reused as well, since
        // wait() waits for a new signal and not for the one already recorded.
        m_prompter.answers = {0};
        QTest::mouseClick(child<QPushButton>(dlg.get(), "Command1_0"), Qt::LeftButton);
        QVERIFY(finished.wait(10000));
        QVERIFY(test::readFile(tldPath()).startsWith("Tellaro Export Datafile v1.6\r\n"));
    }

    void cancelLeavesNoPartialFile()
    {
        auto dlg = open();
        // A span of 1500 years keeps the export busy long enough for the Cancel click to arrive
        // while it still runs.
        setText(dlg.get(), "txDate_0", QStringLiteral("1/1/1000"));
        setText(dlg.get(), "txDate_1", QStringLiteral("1/1/2500"));
        QSignalSpy finished(dlg->runner(), &OperationRunner::finished);
        QTest::mouseClick(child<QPushButton>(dlg.get(), "Command1_0"), Qt::LeftButton);
        auto *cancel = child<QPushButton>(dlg.get(), "cmdCancelOperation");
        QVERIFY(cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(finished.wait(20000));
        // The second argument of finished tells that the run was cancelled.
        QCOMPARE(finished.first().at(1).toBool(), true);
        QVERIFY(dlg->isVisible());
        // Hidden files are listed too, so a temporary file with a leading dot would also count as
        // left behind.
        QCOMPARE(QDir(m_exports).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(child<QLabel>(dlg.get(), "lblOperationStatus")->text().contains(
            QStringLiteral("cancelled")));
        // "&Cancel" closes the window once nothing runs.
        QTest::mouseClick(child<QPushButton>(dlg.get(), "Command1_1"), Qt::LeftButton);
        QVERIFY(!dlg->isVisible());
    }

    void importReplacesAndReloadsTheCalendar()
    {
        // A file from another calendar.
        const QString other = m_tmp.path() + QStringLiteral("/other/");
        QDir().mkpath(other);
        {
            // The block ends this store before the export starts: ExportTLD gets only a directory,
            // so the note has to be on disk by then.
            CalendarStore store;
            store.setDataDir(other);
            QVERIFY(store.SwitchNotesYear(2004));
            store.setNoteEntry(3, 15, QStringLiteral("from elsewhere"));
            QVERIFY(store.saveNotesYear());
        }
        // Calls the export without a window, to get an import file that does not depend on the
        // window's behaviour.
        TldExportRequest request;
        request.dataDir = other;
        request.filePath = m_exports + QStringLiteral("move.tld");
        request.start = QDate(2004, 3, 1);
        request.end = QDate(2004, 4, 1);
        FixedTldAnswers yes(true, ImportMode::Cancel);
        QVERIFY(ExportTLD(request, yes, OperationControl()).succeeded());

        // Both days lie in the file's range, but the file has a note only for 3/15. So one note
        // must be overwritten and the other must vanish, which tells replacing from merging.
        m_store->setNoteEntry(3, 14, QStringLiteral("mine, unsaved"));
        m_store->setNoteEntry(3, 15, QStringLiteral("replaced"));
        QString chooserStart;
        SetFileChooserHook([&](const FileChooserRequest &r) {
            chooserStart = r.initialDirectory;
            return request.filePath;
        });
        m_prompter.answers = {1, 0}; // Replace, then Yes
        // Differs from where the file lies, so two things can be seen: the chooser starts in the
        // stored directory, and the setting then moves to the directory of the chosen file.
        AppSettings().exchange.exportFileDir = m_calendar;
        QVERIFY(DataImportWindow::importDataFile(m_store.get(), nullptr));
        SetFileChooserHook({});
        QCOMPARE(chooserStart, m_calendar);
        QCOMPARE(AppSettings().exchange.exportFileDir, m_exports);
        QCOMPARE(m_prompter.boxes().size(), 2);
        QCOMPARE(m_prompter.boxes().at(0),
                 QStringLiteral("Import Data File|This file contains data from 3/1/2004 to "
                                "4/1/2004.  Do you want this import to replace or to merge with "
                                "your existing calendar data?"));
        QVERIFY(m_prompter.boxes().at(1).startsWith(QStringLiteral("Replace existing data|IMPORTANT")));
        // Read from the same store object: the import must reload it, not just change the files
        // beneath it.
        QCOMPARE(m_store->notesYear().entry(3, 15), QStringLiteral("from elsewhere"));
        QCOMPARE(m_store->notesYear().entry(3, 14), QString()); // replaced by the file's empty day
    }

    // The way a user goes: File > Export to TLD and File > Import on the
    // calendar window as the application wires it.
    void throughTheCalendarMenu()
    {
        auto *cal = new CalendarWindow;
        Application::wireCalendarWindow(cal);
        cal->show();
        QVERIFY(QTest::qWaitForWindowExposed(cal));
        // The start-up work goes on in the event loop after the window is exposed, so the flag is
        // polled. The selected date and the store are used only once it is set.
        QTRY_VERIFY(cal->firstActivationDone());
        // The window chooses its own date, so expected values are taken from it and not from March
        // 2004.
        const QString selected = FormatExchangeDate(cal->selectedDate().toDate());
        // Goes into the calendar window's own store; m_store plays no part in this test.
        cal->store().setNoteEntry(cal->selectedDate().month, cal->selectedDate().day,
                                  QStringLiteral("typed just now"));

        // Filled in the callback and checked after it, because a failing check in a lambda leaves
        // only the lambda.
        QString start;
        bool exported = false;
        QVERIFY(test::InDialog(cal->action(QStringLiteral("mnuFExport1")), "frmExport", [&](QDialog *d) {
            auto *dlg = qobject_cast<ExportDialog *>(d);
            QVERIFY(dlg);
            start = child<QLineEdit>(dlg, "txDate_0")->text();
            // The end day is not exported, so adding one day exports just the selected day.
            const QDate end = cal->selectedDate().toDate().addDays(1);
            setText(dlg, "txDate_1", FormatExchangeDate(end));
            QSignalSpy finished(dlg->runner(), &OperationRunner::finished);
            QTest::mouseClick(child<QPushButton>(dlg, "Command1_0"), Qt::LeftButton);
            exported = finished.wait(10000) && dlg->result() == QDialog::Accepted;
        }));
        QCOMPARE(start, selected);
        QVERIFY(exported);
        const QList<QByteArray> lines = test::FileLines(test::readFile(tldPath()));
        // Guards at(5) below, which must not be called with an index beyond the list. Five header
        // lines and one day's note make at least six.
        QVERIFY(lines.size() >= 6);
        QCOMPARE(lines.at(5), QByteArray("typed just now"));

        // Replaced by the import: the calendar shows the file's day again.
        cal->store().setNoteEntry(cal->selectedDate().month, cal->selectedDate().day,
                                  QStringLiteral("changed since"));
        const QString file = tldPath();
        SetFileChooserHook([file](const FileChooserRequest &) { return file; });
        m_prompter.answers = {1, 0}; // Replace, then Yes
        // trigger() returns after the import has finished, prompts included, so the hook can be
        // cleared right after it.
        cal->action(QStringLiteral("mnuFImport"))->trigger();
        SetFileChooserHook({});
        QCOMPARE(cal->store().notesYear().entry(cal->selectedDate().month, cal->selectedDate().day),
                 QStringLiteral("typed just now"));
        cal->close();
        // Created without a parent, so the test has to delete it.
        delete cal;
    }

    // File > Export to iCalendar and File > Import of the .ics written, the
    // way a user goes on the calendar window as the application wires it.
    void iCalendarThroughTheCalendarMenu()
    {
        auto *cal = new CalendarWindow;
        Application::wireCalendarWindow(cal);
        cal->show();
        QVERIFY(QTest::qWaitForWindowExposed(cal));
        QTRY_VERIFY(cal->firstActivationDone());
        const SelectedDate day = cal->selectedDate();
        const QString ics = m_exports + QStringLiteral("TLExport.ics");
        // Not saved yet: the window writes the calendar's data before the export reads it.
        cal->store().setNoteEntry(day.month, day.day, QStringLiteral("Renew <passport> & visa"));
        ScheduleSlot slot;
        slot.text = QStringLiteral("Dentist");
        // Turns the alarm on, which the export must write as a VALARM and the import must read
        // back.
        slot.alarm = QStringLiteral("T");
        slot.message = QStringLiteral("Bring the card");
        cal->store().setScheduleSlot(day.day, 9, 1, slot);

        // Collects what the callback saw while the window was up. The checks follow after the menu
        // call, where a failure ends the test itself.
        struct Seen
        {
            QString title;
            bool optionsHidden = false;
            bool accepted = false;
            bool stayedOpen = false;
        };
        const auto runExport = [&](Seen *seen) {
            // Registered before the menu key is sent, since fileMenuKey does not return until the
            // window has closed.
            whenModal<ExportDialog>([&, seen](ExportDialog *dlg) {
                seen->title = dlg->windowTitle();
                // The status label filter and the schedules box belong to the data-file mode and
                // must not show in this one.
                seen->optionsHidden = !child<QComboBox>(dlg, "Combo1")->isVisible() &&
                                      !child<QCheckBox>(dlg, "Check1_0")->isVisible();
                QSignalSpy finished(dlg->runner(), &OperationRunner::finished);
                QTest::mouseClick(child<QPushButton>(dlg, "Command1_0"), Qt::LeftButton);
                if (!finished.wait(10000))
                    return;
                seen->accepted = dlg->result() == QDialog::Accepted && !dlg->isVisible();
                seen->stayedOpen = dlg->isVisible();
                // After a declined overwrite the window stays open, and the menu call would never
                // return. Closing it here lets the test go on.
                if (seen->stayedOpen)
                    dlg->reject();
            });
            fileMenuKey(cal, Qt::Key_L);
        };
        Seen first;
        runExport(&first);
        QCOMPARE(first.title, QStringLiteral("Export to iCalendar File"));
        QVERIFY(first.optionsHidden);
        QVERIFY(first.accepted);
        const QByteArray written = test::readFile(ics);
        QVERIFY(written.startsWith("BEGIN:VCALENDAR"));
        // The angle brackets and the ampersand must appear as typed, since iCalendar text does not
        // escape them as markup does.
        QVERIFY2(written.contains("SUMMARY:Renew <passport> & visa"), written.constData());
        QVERIFY(written.contains("SUMMARY:Dentist"));
        QVERIFY(written.contains("BEGIN:VALARM"));

        // A second export asks before it replaces the file; Cancel keeps it.
        QVERIFY(test::writeFile(ics, "kept"));
        m_prompter.answers = {1};
        Seen declined;
        runExport(&declined);
        QVERIFY(declined.stayedOpen);
        QCOMPARE(m_prompter.boxes().size(), 1);
        QVERIFY(m_prompter.boxes().at(0).startsWith(QStringLiteral("File Exists|The file TLExport.ics")));
        QCOMPARE(test::readFile(ics), QByteArray("kept"));
        QVERIFY(test::writeFile(ics, written));
        // Starts the count of boxes afresh, so the two expected from the import are not mixed with
        // the overwrite question.
        m_prompter.asked.clear();

        // File > Import of the .ics, replacing what changed since.
        cal->store().setNoteEntry(day.month, day.day, QStringLiteral("changed since"));
        // Text and alarm are both changed, so both have to come back from the file for the checks
        // at the end to pass.
        slot.text = QStringLiteral("moved");
        slot.alarm.clear();
        cal->store().setScheduleSlot(day.day, 9, 1, slot);
        QString filter;
        SetFileChooserHook([&](const FileChooserRequest &r) {
            filter = r.filter;
            return ics;
        });
        QString optionsTitle;
        whenModal<IcsImportDialog>([&](IcsImportDialog *dlg) {
            optionsTitle = dlg->windowTitle();
            // A wrong date is shown and keeps the window open.
            setText(dlg, "txDate_1", QStringLiteral("13/45/2004"));
            QTest::mouseClick(child<QPushButton>(dlg, "Command1_0"), Qt::LeftButton);
            // If the window closed on the wrong date there is nothing left to click. The missing
            // second prompt then fails the count of boxes below.
            if (!dlg->isVisible())
                return;
            setText(dlg, "txDate_1", FormatExchangeDate(day.toDate().addMonths(1)));
            child<QRadioButton>(dlg, "optReplace")->setChecked(true);
            QTest::mouseClick(child<QPushButton>(dlg, "Command1_0"), Qt::LeftButton);
        });
        // Used up in the order the prompts appear, so the date message must come before the
        // question about replacing.
        m_prompter.answers = {0, 0}; // OK to the date message, Yes to replace
        fileMenuKey(cal, Qt::Key_I);
        SetFileChooserHook({});
        QVERIFY2(filter.contains(QLatin1String("*.ics")) && filter.contains(QLatin1String("*.tld")),
                 qPrintable(filter));
        QCOMPARE(optionsTitle, QStringLiteral("Import iCalendar File"));
        QCOMPARE(m_prompter.boxes().size(), 2);
        QVERIFY2(m_prompter.boxes().at(0).startsWith(QStringLiteral("Import iCalendar File|Invalid Date.")),
                 qPrintable(m_prompter.boxes().at(0)));
        QVERIFY(m_prompter.boxes().at(1).startsWith(QStringLiteral("Replace existing data|IMPORTANT")));
        QCOMPARE(cal->store().notesYear().entry(day.month, day.day), QStringLiteral("Renew <passport> & visa"));
        const ScheduleSlot back = cal->store().scheduleMonth().slot(day.day, 9, 1);
        QCOMPARE(back.text, QStringLiteral("Dentist"));
        QVERIFY(back.alarmOn());
        cal->close();
        delete cal;
    }

    // What the calendar cannot hold is listed; a damaged file changes nothing
    // and says which file it was.
    void iCalendarImportReportsWhatItCannotKeep_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("note");
        // A calendar with one to-do and one all-day event on 3/14/2004. The event joins the
        // existing note, "mine", behind the separator, while the to-do has no place in the
        // calendar and must be named in the message.
        QTest::newRow("a to-do") << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n"
                                               "BEGIN:VTODO\r\nUID:t1\r\nSUMMARY:Pay rent\r\nEND:VTODO\r\n"
                                               "BEGIN:VEVENT\r\nUID:e1\r\nDTSTAMP:20040301T000000Z\r\n"
                                               "DTSTART;VALUE=DATE:20040314\r\nSUMMARY:Fair\r\nEND:VEVENT\r\n"
                                               "END:VCALENDAR\r\n")
                                 << QStringLiteral("Pay rent") << QStringLiteral("mine\u00A6\u00B6\u00A6Fair");
        // The start date 2004031 has seven digits where a date needs eight. It is the third line
        // of the file, which is the line number the message must give, and the note must stay as
        // it was.
        QTest::newRow("damaged") << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:2004031\r\n"
                                               "SUMMARY:Half\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
                                 << QStringLiteral("nothing was imported.\n  line 3: \"Half\": its DTSTART cannot be read")
                                 << QStringLiteral("mine");
    }

    void iCalendarImportReportsWhatItCannotKeep()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(QString, note);
        QDir().mkpath(m_exports);
        // Named without the extension: the content tells what the file is.
        const QString file = m_exports + QStringLiteral("phone-calendar");
        QVERIFY(test::writeFile(file, content));
        m_store->setNoteEntry(3, 14, QStringLiteral("mine"));
        SetFileChooserHook([file](const FileChooserRequest &) { return file; });
        // Fires in the event loop of the modal window that importDataFile opens, so it must be
        // queued before that call. No menu comes first here, so one shot is enough; if another
        // window or none is up, the cast gives null and nothing is clicked.
        QTimer::singleShot(0, this, [this] {
            if (auto *dlg = qobject_cast<IcsImportDialog *>(QApplication::activeModalWidget()))
                QTest::mouseClick(child<QPushButton>(dlg, "Command1_0"), Qt::LeftButton);
        });
        DataImportWindow::importDataFile(m_store.get(), nullptr, QDate(2004, 3, 1));
        SetFileChooserHook({});
        QCOMPARE(m_prompter.boxes().size(), 1);
        QVERIFY2(m_prompter.boxes().at(0).startsWith(QStringLiteral("Import iCalendar File|")) &&
                     m_prompter.boxes().at(0).contains(message),
                 qPrintable(m_prompter.boxes().at(0)));
        // Shows the merged note in the first row and the untouched one in the second.
        QCOMPARE(m_store->notesYear().entry(3, 14), note);
    }

    void importIntoAReadOnlyCalendarIsRefused()
    {
        // Another running calendar holds the files: the import must not write them.
        m_store->setNoteEntry(3, 15, QStringLiteral("mine"));
        QVERIFY(m_store->saveNotesYear());
        const QString notesFile = m_calendar + QStringLiteral("TL2004.DAT");
        const QByteArray before = test::readFile(notesFile);
        // Two empty reads would compare as equal at the end, so the file must be known to have
        // content.
        QVERIFY(!before.isEmpty());
        // Exports the calendar to a valid file first, so that the refusal can come only from the
        // read-only state and not from a bad file.
        TldExportRequest request;
        request.dataDir = m_calendar;
        request.filePath = m_exports + QStringLiteral("self.tld");
        request.start = QDate(2004, 3, 1);
        request.end = QDate(2004, 4, 1);
        FixedTldAnswers yes(true, ImportMode::Cancel);
        QVERIFY(ExportTLD(request, yes, OperationControl()).succeeded());

        m_store->setReadOnly(QStringLiteral("held elsewhere"));
        SetFileChooserHook([&request](const FileChooserRequest &) { return request.filePath; });
        // Queued so that an import that wrongly went ahead would run to its end and show up in the
        // checks, not stop at a question.
        m_prompter.answers = {1, 0}; // Replace, then Yes, were they asked
        QVERIFY(!DataImportWindow::importDataFile(m_store.get(), nullptr));
        SetFileChooserHook({});
        m_store->setReadOnly(QString());
        // The whole list is compared: one message, and neither the replace-or-merge question nor
        // the warning after it.
        QCOMPARE(m_prompter.boxes(),
                 QStringList{QStringLiteral("Import Calendar|This calendar is open in another "
                                            "Tellaro and is shown read-only here, so nothing "
                                            "was imported.")});
        QCOMPARE(test::readFile(notesFile), before);
    }

    void importOfGarbageChangesNothing()
    {
        // init removed the directory and writeFile needs it to exist.
        QDir().mkpath(m_exports);
        test::writeFile(m_exports + QStringLiteral("bad.tld"), "garbage\r\n");
        // Not saved, so this checks that the note in memory survives the failed import.
        m_store->setNoteEntry(3, 14, QStringLiteral("mine"));
        const QString bad = m_exports + QStringLiteral("bad.tld");
        SetFileChooserHook([bad](const FileChooserRequest &) { return bad; });
        QVERIFY(!DataImportWindow::importDataFile(m_store.get(), nullptr));
        SetFileChooserHook({});
        QCOMPARE(m_prompter.boxes().size(), 1);
        QVERIFY2(m_prompter.boxes().first().startsWith(
                     QStringLiteral("Import Calendar|This is not a Tellaro Export Datafile!")),
                 qPrintable(m_prompter.boxes().first()));
        QCOMPARE(m_store->notesYear().entry(3, 14), QStringLiteral("mine"));
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so the generated .moc must be included after
// the class for its meta-object code to be built.
TELLARO_GUI_TEST_MAIN(TestExportDialog)
#include "tst_exportdialog.moc"
