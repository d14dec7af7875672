/*
 * Drives the print range and page setup dialogs through their child object names, and runs whole
 * print jobs into PDF files that are read back with pdfinfo and pdftotext. The settings and the
 * current print range are shared by the whole program, so init() sets them back to defaults and a
 * test puts in its own values before it builds a dialog. Questions to the user go to a scripted
 * prompter, which records them and gives prepared answers. Where a command opens a modal dialog,
 * the click or answer is arranged first, because the command returns only after the dialog has
 * closed. The last two tests call the print functions directly, to stop or fail a job midway.
 */
#include "scriptedprompter.h"
// The print dialogs and the print commands, without a printer installed.
#include "printdialoganswer.h"
#include "testenv.h"

#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "core/platform/startuptexts.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/dialogs/calendarprintcommands.h"
#include "ui/dialogs/pagesetupdialog.h"
#include "ui/dialogs/printrangedialog.h"
#include "ui/widgets/choosers.h"

#include <QCheckBox>
#include <QBuffer>
#include <QComboBox>
#include <QPdfWriter>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace tellaro;

namespace {

// Takes the count from pdfinfo's "Pages:" line. The result is -1 when that line is missing, which
// includes a file that does not exist and a pdfinfo that did not start, so a comparison with a
// real count fails in those cases too.
int pdfPages(const QString &pdf)
{
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Pages count from 1, and the same number is given as first and last page. simplified() turns runs
// of blanks and line breaks into single spaces, so a search for "February 2027" does not depend on
// how the text is spaced on the page.
QString pdfText(const QString &pdf, int page)
{
    QProcess p;
    p.start("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

} // namespace

class TestPrintDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void rangeRefusesBadRanges();
    void rangeAsksForPaper();
    void rangeBlankDisablesOptionsAndCancelRestores();
    void rangeRefusesHugeYearText();
    void scaleOutsideLimitsComesBack();
    void orientationMovesPreview();
    void cancelKeepsMarginsRestoresScale();
    void rangePrintLeavesShownMonthAlone();
    void unprintableMarginsGiveNoFile();
    void pageSetupPrintButtonPrints();
    void stoppedRangeLeavesNoFile();
    void pageThatCannotStartStopsTheJob();

private:
    test::ScriptedPrompter m_prompter;
    // December 2026 is the current month for these tests: the range dialog's month index 11 and
    // year 2026 come from here.
    FixedClock m_clock{QDateTime(QDate(2026, 12, 17), QTime(10, 0))};
    QTemporaryDir m_dir;
    QString m_chosen;
};

void TestPrintDialogs::initTestCase()
{
    sessionState().appDir = test::appDir();
    sessionState().dataDir = test::appDir();
    sessionState().weekdayNames = BuildWeekdayNames();
    // The prompter and the clock are members, handed over by pointer, so they last as long as the
    // test object does.
    Prompter::setInstance(&m_prompter);
    Clock::setInstance(&m_clock);
    // These tests print to PDF files: no print service may answer here.
    qputenv("CUPS_SERVER", QFile::encodeName(m_dir.filePath("no-cups.sock")));
}

// Runs before each test function. Removing chosen.pdf matters as much as the settings: a file left
// by an earlier test would spoil the checks that a refused or stopped job writes none.
void TestPrintDialogs::init()
{
    AppSettings() = Settings();
    AppSettings().display.windowsOnTop = false;
    AppSettings().sound.interfaceSounds = false;
    CurrentPrintRange() = PrintRangeChoice();
    m_prompter.asked.clear();
    m_prompter.answers.clear();
    m_chosen = m_dir.filePath("chosen.pdf");
    QFile::remove(m_chosen);
}

// Runs after a failed test as well. Some tests look for their dialog among all top-level widgets,
// so one that stayed open could be taken for theirs.
void TestPrintDialogs::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog *>(w))
            w->close();
}

// Presses the button on three ranges in turn: March to February 2004 is negative, a TO year of
// 10000 is not valid, and March to March 2004 is accepted, as a range of one month may start and
// end alike. After a refusal the dialog stays open with its values, which the next attempt builds
// on.
void TestPrintDialogs::rangeRefusesBadRanges()
{
    PrintRangeDialog dlg;
    dlg.show();
    auto *fromMonth = dlg.findChild<QComboBox *>("cbMonth_0");
    auto *toMonth = dlg.findChild<QComboBox *>("cbMonth_1");
    // The current month stands in both ends until chosen.
    QCOMPARE(fromMonth->currentIndex(), 11);
    QCOMPARE(dlg.findChild<QLineEdit *>("txYear_0")->text(), QStringLiteral("2026"));

    fromMonth->setCurrentIndex(2); // March
    toMonth->setCurrentIndex(1);   // February
    auto *year0 = dlg.findChild<QLineEdit *>("txYear_0");
    auto *year1 = dlg.findChild<QLineEdit *>("txYear_1");
    year0->selectAll();
    QTest::keyClicks(year0, "2004");
    year1->selectAll();
    QTest::keyClicks(year1, "2004");
    dlg.findChild<QPushButton *>("Command1_1")->click();
    QCOMPARE(m_prompter.asked.size(), 1);
    QCOMPARE(m_prompter.asked[0].title, QStringLiteral("Negative date range"));
    QCOMPARE(m_prompter.asked[0].text,
             QStringLiteral("Please select a TO date which comes after the FROM date"));
    QVERIFY(dlg.isVisible());

    year1->selectAll();
    QTest::keyClicks(year1, "10000");
    dlg.findChild<QPushButton *>("Command1_1")->click();
    QCOMPARE(m_prompter.asked.last().text, QStringLiteral("Sorry, your TO date is not valid"));
    QVERIFY(dlg.isVisible());

    // The list counts from 0 and PrintMonth from 1, so index 2 comes back as month 3.
    toMonth->setCurrentIndex(2);
    year1->selectAll();
    QTest::keyClicks(year1, "2004");
    dlg.findChild<QPushButton *>("Command1_1")->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.from(), (PrintMonth{2004, 3}));
    QCOMPARE(dlg.to(), (PrintMonth{2004, 3}));
}

void TestPrintDialogs::rangeAsksForPaper()
{
    // The order is from month, from year, to month, to year. January 2001 to January 2011 counts
    // both ends: 10 years of 12 pages and one more make the 121 in the question.
    CurrentPrintRange() = {1, 2001, 1, 2011};
    PrintRangeDialog dlg;
    dlg.show();
    // An answer is the index of the button: 1 declines and leaves the dialog open, 0 goes on and
    // accepts it.
    m_prompter.answers = {1}; // No
    dlg.findChild<QPushButton *>("Command1_1")->click();
    QCOMPARE(m_prompter.asked.size(), 1);
    QCOMPARE(m_prompter.asked[0].title, QStringLiteral("Have enough paper?"));
    QVERIFY(m_prompter.asked[0].text.startsWith("That's a lot of pages (121) printing 10 years"));
    QVERIFY(dlg.isVisible());
    m_prompter.answers = {0}; // Yes
    dlg.findChild<QPushButton *>("Command1_1")->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

// Changes in this dialog reach the settings at once, so Cancel has to put old values back. It does
// so for the blank pages choice, the excluded label and the range, but not for the mark boxes.
void TestPrintDialogs::rangeBlankDisablesOptionsAndCancelRestores()
{
    CurrentPrintRange() = {5, 2010, 6, 2010};
    PrintRangeDialog dlg;
    dlg.show();
    auto *blank = dlg.findChild<QCheckBox *>("Check1");
    blank->click();
    QVERIFY(AppSettings().printer.rangeBlankPages);
    for (const char *name : {"Combo1", "Check3_0", "Check3_1"})
        QVERIFY2(!dlg.findChild<QWidget *>(name)->isEnabled(), name);
    blank->click();
    QVERIFY(dlg.findChild<QWidget *>("Combo1")->isEnabled());
    // Ticked a third time, so that the setting is on and Cancel has something to undo.
    blank->click();
    auto *exclude = dlg.findChild<QComboBox *>("Combo1");
    QCOMPARE(exclude->count(), 6);
    QCOMPARE(exclude->itemText(0), QStringLiteral("No exclusions"));
    // Entry 0 stands for no exclusion, which moves the labels up by one: entry 2 shows
    // statusLabels[1]. The setting stores the entry's index, not the label's.
    QCOMPARE(exclude->itemText(2), AppSettings().statusLabels[1].name);
    // The list is disabled at this point, but a disabled combo box still takes an index set from
    // code and signals the change.
    exclude->setCurrentIndex(3);
    QCOMPARE(AppSettings().printer.rangeExcludedLabel, qint16(3));
    dlg.findChild<QCheckBox *>("Check3_0")->setChecked(true);
    dlg.findChild<QComboBox *>("cbMonth_1")->setCurrentIndex(8);
    dlg.findChild<QPushButton *>("Command1_2")->click();
    QVERIFY(!AppSettings().printer.rangeBlankPages);
    QCOMPARE(AppSettings().printer.rangeExcludedLabel, qint16(0));
    QCOMPARE(CurrentPrintRange().toMonth, 6);
    QVERIFY(AppSettings().printer.rangeSchedules); // the mark boxes keep their change
}

// The refusal comes while typing, with no button pressed. The field goes back to the year it held
// before the edit, 2026, and the stored range keeps that year too.
void TestPrintDialogs::rangeRefusesHugeYearText()
{
    PrintRangeDialog dlg;
    dlg.show();
    auto *year = dlg.findChild<QLineEdit *>("txYear_0");
    year->selectAll();
    QTest::keyClicks(year, "99999");
    QCOMPARE(m_prompter.asked.size(), 1);
    QCOMPARE(m_prompter.asked[0].text, QStringLiteral("Sorry, that is an invalid value"));
    QCOMPARE(year->text(), QStringLiteral("2026"));
    QCOMPARE(CurrentPrintRange().fromYear, 2026);
}

// Text field, scroll bar and setting follow one another while the number is within 10 to 500. A
// number outside is tolerated during typing, since a valid one may pass through it: 250 begins
// with 2. The check that asks the user comes when the field loses the focus.
void TestPrintDialogs::scaleOutsideLimitsComesBack()
{
    AppSettings().printer.scalePercent = 120;
    PageSetupDialog dlg(MonthData(), "Tellaro : December  2026");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *scale = dlg.findChild<QLineEdit *>("Text1");
    auto *bar = dlg.findChild<QScrollBar *>("VScroll1");
    scale->setFocus();
    scale->selectAll();
    QTest::keyClicks(scale, "250");
    QCOMPARE(AppSettings().printer.scalePercent, qint16(250));
    QCOMPARE(bar->value(), 250);
    scale->selectAll();
    QTest::keyClicks(scale, "5");
    QCOMPARE(bar->value(), 250); // outside the bar's range: the bar stays
    // Moving the focus away sets off the check. The field then returns to 120, the scale from
    // before the edit, and not to 250, the last valid number typed.
    dlg.findChild<QLineEdit *>("txtMarg_0")->setFocus();
    QTRY_COMPARE(m_prompter.asked.size(), 1);
    QCOMPARE(m_prompter.asked[0].text,
             QStringLiteral("Please set the print scale to a number between 10 and 500 percent."));
    QCOMPARE(scale->text(), QStringLiteral("120"));
    QCOMPARE(AppSettings().printer.scalePercent, qint16(120));
    bar->setValue(300);
    QCOMPARE(scale->text(), QStringLiteral("300"));
    QCOMPARE(AppSettings().printer.scalePercent, qint16(300));
}

void TestPrintDialogs::orientationMovesPreview()
{
    MonthData march;
    march.year = 2026;
    march.month = 3;
    PageSetupDialog dlg(march, "Tellaro : March  2026");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *preview = dlg.findChild<QWidget *>("Picture1");
    QCOMPARE(preview->size(), QSize(132, 102)); // landscape by default
    // Shape1 has the preview's size and lies 5 dots right of and below it, so it has to move along
    // when the orientation changes.
    QCOMPARE(dlg.findChild<QWidget *>("Shape1")->geometry(), preview->geometry().translated(5, 5));
    const QImage landscape = preview->grab().toImage();
    dlg.findChild<QRadioButton *>("Option1_0")->click();
    QCOMPARE(AppSettings().printer.orientation, qint16(1));
    QCOMPARE(preview->geometry(), QRect(312, 14, 102, 132));
    const QImage portrait = preview->grab().toImage();
    QCOMPARE(portrait.size(), QSize(102, 132));
    // The miniature shows a grid: dark lines on the white page.
    int dark = 0;
    // Counts dots darker than mid grey. Two columns at either side are skipped, so that upright
    // lines along the edge do not count as grid.
    for (int y = 0; y < portrait.height(); ++y)
        for (int x = 2; x < portrait.width() - 2; ++x)
            dark += qGray(portrait.pixel(x, y)) < 128;
    QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
    // A wide top margin moves the grid down.
    auto *top = dlg.findChild<QLineEdit *>("txtMarg_2");
    top->selectAll();
    // Only the 4 has an effect on the value, which is kept in inches.
    QTest::keyClicks(top, "4in");
    QCOMPARE(AppSettings().printer.marginTop, 4.0);
    const QImage moved = preview->grab().toImage();
    QVERIFY(moved != portrait);
    Q_UNUSED(landscape);
}

// Cancel treats the fields differently: the margin and the date stamp keep their change, while the
// scale returns to the 100 it had when the dialog opened.
void TestPrintDialogs::cancelKeepsMarginsRestoresScale()
{
    AppSettings().printer.deviceName = QString(32, QLatin1Char(' '));
    PageSetupDialog dlg(MonthData(), "x");
    dlg.show();
    auto *left = dlg.findChild<QLineEdit *>("txtMarg_0");
    left->selectAll();
    QTest::keyClicks(left, "1.5");
    dlg.findChild<QScrollBar *>("VScroll1")->setValue(200);
    dlg.findChild<QCheckBox *>("Check1")->click();
    // Cancel is Command1_1 in this dialog. In the range dialog that name belongs to the button
    // that accepts, and Cancel is Command1_2.
    dlg.findChild<QPushButton *>("Command1_1")->click();
    QCOMPARE(AppSettings().printer.marginLeft, 1.5);
    QVERIFY(AppSettings().printer.dateStamp);
    QCOMPARE(AppSettings().printer.scalePercent, qint16(100));
    QVERIFY(!dlg.printRequested());
}

// Prints November 2026 to February 2027, four pages across a year's end, and checks that the store
// behind the calendar is not switched or saved on the way. Page 2 has to show an edit that exists
// only in memory, page 3 a note that exists only on disk for another year.
void TestPrintDialogs::rangePrintLeavesShownMonthAlone()
{
    CalendarStore store;
    store.setDataDir(sessionState().dataDir);
    QVERIFY(store.SwitchNotesYear(2026));
    QVERIFY(store.SwitchScheduleMonth(12, 2026));
    // Saved data of other years, and an unsaved edit of the shown month.
    {
        // A second store on the same directory writes the 2027 notes, so the first one still holds
        // 2026 and has not seen them.
        CalendarStore other;
        other.setDataDir(sessionState().dataDir);
        QVERIFY(other.SwitchNotesYear(2027));
        other.setNoteEntry(1, 10, "Winter walk");
        QVERIFY(other.saveNotesYear());
    }
    store.setNoteEntry(12, 24, "Unsaved gift list");
    const NotesYear before = store.notesYear();
    // Listed after the 2027 notes are saved, so a further file at the end could only come from
    // printing.
    const QStringList filesBefore = QDir(sessionState().dataDir).entryList(QDir::Files);

    CurrentPrintRange() = {11, 2026, 2, 2027};
    CalendarPrintCommands commands(&store, [] { return QDate(2026, 12, 1); }, nullptr);
    QSignalSpy done(&commands, &CalendarPrintCommands::finished);
    // Queued before printRange(), whose range dialog blocks; the timer fires inside that dialog's
    // event loop and presses its button. The print dialog that follows is answered by
    // AnswerPrintDialog.
    QTimer::singleShot(0, this, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmPrMore")
                w->findChild<QPushButton *>("Command1_1")->click();
    });
    test::PrintDialogAnswer answer;
    answer.pdf = m_chosen;
    test::AnswerPrintDialog(&answer);
    commands.printRange();
    QCOMPARE(done.size(), 1);
    QVERIFY2(commands.lastOutcome().printed(), qPrintable(commands.lastOutcome().message));
    QCOMPARE(pdfPages(m_chosen), 4);
    QVERIFY(pdfText(m_chosen, 2).contains("Unsaved gift list"));
    QVERIFY(pdfText(m_chosen, 3).contains("Winter walk"));
    QVERIFY(pdfText(m_chosen, 4).contains("February 2027"));
    QVERIFY(store.notesYear() == before);
    QCOMPARE(store.scheduleMonth().month(), 12);
    QCOMPARE(QDir(sessionState().dataDir).entryList(QDir::Files), filesBefore);
}

void TestPrintDialogs::unprintableMarginsGiveNoFile()
{
    // Together 10 inches, more than the height of a landscape page on Letter (8.5) or A4 (about
    // 8.3) paper. They are written straight to the settings because the dialog refuses margins
    // that leave no room.
    AppSettings().printer.marginTop = 5;
    AppSettings().printer.marginBottom = 5;
    CalendarStore store;
    store.setDataDir(sessionState().dataDir);
    CalendarPrintCommands commands(&store, [] { return QDate(2026, 3, 1); }, nullptr);
    test::PrintDialogAnswer answer;
    answer.pdf = m_chosen;
    test::AnswerPrintDialog(&answer);
    commands.printShownMonth();
    QCOMPARE(commands.lastOutcome().status, PrintOutcome::Unprintable);
    QCOMPARE(m_prompter.asked.size(), 1);
    QCOMPARE(m_prompter.asked[0].title, QStringLiteral("Error Printing"));
    QVERIFY(m_prompter.asked[0].text.startsWith(
        "Sorry, but I can't print.  Either your printer or margin settings\n"));
    QVERIFY(!QFile::exists(m_chosen));
}

void TestPrintDialogs::pageSetupPrintButtonPrints()
{
    CalendarStore store;
    store.setDataDir(sessionState().dataDir);
    CalendarPrintCommands commands(&store, [] { return QDate(2026, 3, 1); }, nullptr);
    // Presses Print in Page Setup once its event loop runs. The print dialog opens after that, so
    // one call of pageSetup() passes through two dialogs.
    QTimer::singleShot(0, this, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmPageSetup")
                w->findChild<QPushButton *>("Command1_3")->click();
    });
    test::PrintDialogAnswer answer;
    answer.pdf = m_chosen;
    test::AnswerPrintDialog(&answer);
    commands.pageSetup();
    QVERIFY2(commands.lastOutcome().printed(), qPrintable(commands.lastOutcome().message));
    QCOMPARE(pdfPages(m_chosen), 1);
    QVERIFY(pdfText(m_chosen, 1).contains("March 2026"));
}

void TestPrintDialogs::stoppedRangeLeavesNoFile()
{
    CalendarStore store;
    store.setDataDir(sessionState().dataDir);
    const PrintSnapshot snapshot = PrintSnapshot::take(store, QDate(2026, 3, 1));
    PrintJob job;
    job.start = {2026, 1};
    job.end = {2026, 12};
    QStringList steps;
    OperationControl control;
    // Assigned after its declaration because the callback has to name the control it cancels.
    control = OperationControl([&](const OperationProgress &p) {
        steps << p.status;
        if (p.done == 2)
            control.cancel();
    });
    const PrintOutcome outcome = PrintCalendarToPdf(m_chosen, snapshot, job, control);
    QCOMPARE(outcome.status, PrintOutcome::Cancelled);
    // A month is reported before its page is printed: at two pages done, March is already
    // announced. Cancelling in that report ends the job, so no April follows.
    QCOMPARE(steps, (QStringList{"Printing January  2026...", "Printing February  2026...",
                                 "Printing March  2026..."}));
    QVERIFY(!QFile::exists(m_chosen));
    // The whole directory is checked, so a partial file under another name would be found as well.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList());
}

// A PDF writer whose second page cannot be started, as a printer that
// fails in the middle of a job.
class FailingSecondPage : public QPdfWriter
{
public:
    using QPdfWriter::QPdfWriter;
    // The first page begins with the painter, without a call to newPage(), so the first failure
    // falls on page 2.
    bool newPage() override { return false; }
};

void TestPrintDialogs::pageThatCannotStartStopsTheJob()
{
    CalendarStore store;
    store.setDataDir(sessionState().dataDir);
    const PrintSnapshot snapshot = PrintSnapshot::take(store, QDate(2026, 3, 1));
    PrintJob job;
    job.start = {2026, 1};
    job.end = {2026, 3};
    // Declared before the writer and so destroyed after it, as the writer keeps using the device
    // it was given.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FailingSecondPage device(&buffer);
    const PrintOutcome outcome = PrintCalendar(device, snapshot, job, {});
    QCOMPARE(outcome.status, PrintOutcome::Failed);
    QCOMPARE(outcome.message, QStringLiteral("Page 2 of the printout could not be started."));
    QCOMPARE(outcome.title, QStringLiteral("Error Printing"));
}

TELLARO_GUI_TEST_MAIN(TestPrintDialogs)
#include "tst_printdialogs.moc"
