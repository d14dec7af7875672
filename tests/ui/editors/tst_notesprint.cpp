// Printing the shown note: title, " (continued)" pages, every word once,
// words wider than the line, and the File menu's way to a PDF file.
#include "core/platform/exportdirectory.h"
#include "printdialoganswer.h"
#include "ui/editors/noteseditor.h"
#include "ui/editors/noteprint.h"
#include "testenv.h"
#include "tst_notesfixture.h"

#include <QTemporaryDir>
#include <QAction>
#include <QPrinter>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace tellaro;
using namespace tellaro::test;

namespace {

const SelectedDate March15{2004, 3, 15};

// Numbers are padded to four digits, so words(3) gives "w0001 w0002 w0003". The fixed width lets
// the pattern w\d{4} pick whole words out of a PDF, and holds for counts up to 9999.
QString words(int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0'));
    return out.join(QLatin1Char(' '));
}

// The text of a PDF, one string per page.
QStringList pdfPages(const QString &pdf)
{
    // The "-" argument sends the text to standard output, so no second file is left behind. A run
    // that does not finish within 30 seconds gives an empty list, which the callers' page counts
    // then reject.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\f'));
    // pdftotext ends a page with a form feed, so the split leaves an empty piece after the last
    // one. Only that single piece is dropped: "a\f\f" still counts as two pages, the second one
    // blank.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Prints through the window's own printNote(), so the choice of note and its title are tested
// along with the layout. A failed print logs its reason and returns no pages.
QStringList printToPages(NotesEditor *w, const QString &pdf)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setOutputFileName(pdf);
    FileError error;
    if (!w->printNote(&printer, &error)) {
        qWarning() << error.text();
        return {};
    }
    return pdfPages(pdf);
}

} // namespace

class TestNotesPrint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void longNoteContinuesOnFurtherPages();
    void wordWiderThanTheLineIsCut();
    void printMenuAsksThenWritesTheChosenPdf();
};

void TestNotesPrint::initTestCase()
{
    // The other tests read their PDFs through this tool. A failure here makes Qt Test skip them,
    // rather than report empty page lists.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext (poppler-utils) is not installed");
    // No print system answers here, so the menu's path without a printer runs
    // whatever the machine has installed.
    qputenv("CUPS_SERVER", QFile::encodeName(test::homeDir() + QStringLiteral("/no-cups.sock")));
}

void TestNotesPrint::longNoteContinuesOnFurtherPages()
{
    NotesFixture f;
    // 1800 words of five characters and a space come to about 10,800 characters, meant to fill
    // three pages or more so that "(continued)" is checked on more than one page.
    const int count = 1800;
    // The note printed is the shown one, without its marker; the others are not printed.
    f.store.setNoteEntry(3, 15, "first note" + sep() + "<C1>" + words(count) + sep() + "third");
    auto *w = new NotesEditor(&f.store, March15);
    // Notes count from 1 here, so 2 selects the numbered words between the two separators.
    w->setNoteToShow(2);
    QVERIFY(showNotes(w));
    const QStringList pages = printToPages(w, f.dir.filePath("long.pdf"));
    if (qEnvironmentVariableIsSet("TELLARO_KEEP_PDF"))
        QFile::copy(f.dir.filePath("long.pdf"), qEnvironmentVariable("TELLARO_KEEP_PDF"));
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));

    const QString title = "Notes - 3/15/04";
    QVERIFY(pages[0].contains(title));
    QVERIFY(!pages[0].contains("(continued)"));
    for (int i = 1; i < pages.size(); ++i)
        QVERIFY2(pages[i].contains(title + " (continued)"), qPrintable(QString::number(i)));

    QStringList found;
    const QRegularExpression word(QStringLiteral("w\\d{4}"));
    for (const QString &page : pages)
        for (const auto &m : word.globalMatch(page))
            found << m.captured();
    // The size shows a word lost or printed twice at a page break; the joined comparison after it
    // also proves the order.
    QCOMPARE(found.size(), count);
    QCOMPARE(found.join(' '), words(count));
    const QString all = pages.join(QString());
    QVERIFY(!all.contains("<C1>"));
    QVERIFY(!all.contains("first note"));
    QVERIFY(!all.contains("third"));
    delete w;
}

void TestNotesPrint::wordWiderThanTheLineIsCut()
{
    NotesFixture f;
    // 700 letters without a space offer no place to wrap, so the printing code has to cut inside
    // the word.
    const QString wide(700, QLatin1Char('x'));
    const QString text = "before " + wide + " after\r\nnext line";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    const QString pdf = f.dir.filePath("wide.pdf");
    printer.setOutputFileName(pdf);
    QVERIFY(PrintNote(&printer, "Wide", text, NotePrintStyle{}));
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    const QStringList lines = pages[0].split('\n', Qt::SkipEmptyParts);
    // Cut over several lines, nothing lost.
    int linesOfX = 0;
    for (const QString &l : lines)
        if (l.trimmed().startsWith("xxx"))
            ++linesOfX;
    QVERIFY2(linesOfX >= 3, qPrintable(pages[0]));
    // With whitespace gone the cut pieces join up again. Finding "before", exactly 700 letters and
    // "after" side by side shows that no letter was dropped or doubled at a cut.
    QString squeezed = pages[0];
    squeezed.remove(QRegularExpression("\\s"));
    QVERIFY(squeezed.contains("before" + wide + "after"));
    // The line break starts a new line.
    QVERIFY(lines.contains("next line"));

    // One wide word alone, longer than a page, still ends.
    const QString huge(20000, QLatin1Char('y'));
    const QString pdf2 = f.dir.filePath("huge.pdf");
    printer.setOutputFileName(pdf2);
    QVERIFY(PrintNote(&printer, "Huge", huge, NotePrintStyle{}));
    QString all = pdfPages(pdf2).join(QString());
    QVERIFY(pdfPages(pdf2).size() >= 2);
    // The longer heading goes first, since removing "Huge" alone would leave "(continued)" behind.
    // Neither heading contains a y, so this takes nothing from the printed word.
    all.remove("Huge (continued)").remove("Huge").remove(QRegularExpression("\\s"));
    QCOMPARE(all, huge);
}

void TestNotesPrint::printMenuAsksThenWritesTheChosenPdf()
{
    // Relies on CUPS_SERVER as set in initTestCase(). With a printer present the menu could take
    // another path than the one answered below.
    QVERIFY(QPrinterInfo::availablePrinters().isEmpty());
    NotesFixture f;
    f.store.setNoteEntry(3, 15, "<C2>print me");
    // Outside every calendar's folder: a printout there is refused.
    QTemporaryDir out;
    const QString target = out.filePath("chosen.pdf");
    test::PrintDialogAnswer answer;
    answer.pdf = target;
    auto *w = new NotesEditor(&f.store, March15);
    QVERIFY(showNotes(w));
    QAction *print = w->findChild<QAction *>("mnuPrint");
    QCOMPARE(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));

    // Answers are button indexes: 1 declines, so the question is recorded but no file may appear.
    f.prompter.answers = {1}; // No
    print->trigger();
    QCOMPARE(f.prompter.asked.size(), 1);
    QCOMPARE(f.prompter.asked[0].title, QString("Print"));
    QCOMPARE(f.prompter.asked[0].text, QString("Print Notes of 15 Mar 2004?"));
    QVERIFY(!QFile::exists(target));

    f.prompter.answers = {0}; // Yes
    // The answer has to be in place before the trigger, because the dialog is expected to have
    // come and gone by the time trigger() returns.
    test::AnswerPrintDialog(&answer);
    print->trigger();
    QVERIFY(answer.seen);
    QCOMPARE(answer.title, QStringLiteral("Print Notes"));
    // The dialog offers a file in the documents folder, while the answer picks another one; the
    // print must go to the picked path.
    QCOMPARE(QFileInfo(answer.offeredFile).absolutePath(), ExistingDocumentsDirectory());
    QVERIFY(QFile::exists(target));
    const QStringList pages = pdfPages(target);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains("Notes - 3/15/04"));
    QVERIFY(pages[0].contains("print me"));
    QVERIFY(!pages[0].contains("<C2>"));
    delete w;
}

TELLARO_GUI_TEST_MAIN(TestNotesPrint)
#include "tst_notesprint.moc"
