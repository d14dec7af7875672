#include "printdialoganswer.h"
#include "ui/editors/scheduleeditor.h"
#include "core/settings/settings.h"
#include "testenv.h"
#include "tst_schedfixture.h"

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

QString words(int from, int count)
{
    QStringList out;
    for (int i = from; i < from + count; ++i)
        out << QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0'));
    return out.join(QLatin1Char(' '));
}

// Prints the open window's schedule to a PDF and gives back its text, one
// string per page.
QStringList printToText(ScheduleEditor *w, const QString &dir)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    const QString pdf = dir + "/schedule.pdf";
    printer.setOutputFileName(pdf);
    FileError error;
    if (!w->printSchedule(&printer, &error)) {
        qWarning() << error.text();
        return {};
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace

class TestSchedPrint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void longScheduleCarriesOver();
    void overlongWordDoesNotStall();
    void filePrintAsksFirst();
};

void TestSchedPrint::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext (poppler-utils) is not installed");
    // No print system answers here, so the menu's path without a printer runs
    // whatever the machine has installed.
    qputenv("CUPS_SERVER", QFile::encodeName(test::homeDir() + QStringLiteral("/no-cups.sock")));
}

void TestSchedPrint::longScheduleCarriesOver()
{
    AppSettings() = Settings{};
    SchedFixture f;
    // Every hour has text at :00; hour 10 a text long enough for pages; 14:30 a hidden
    // finer slot that prints too; 9:15 a two-line text.
    // Words are numbered in the order they print.
    QList<SchedFixture::Cell> cells;
    int next = 1;
    auto add = [&](int hour, int slot, const QString &text) {
        ScheduleSlot s;
        s.text = text;
        cells.append({15, hour, slot, s});
    };
    for (int h = 1; h <= 24; ++h) {
        const int n = h == 10 ? 900 : 12;
        add(h, 0, words(next, n));
        next += n;
        if (h == 9) {
            add(9, 1, words(next, 3) + "\r\n" + words(next + 3, 3));
            next += 6;
        } else if (h == 14) {
            add(14, 2, words(next, 20));
            next += 20;
        }
    }
    const int total = next - 1;
    f.writeMonth(3, 2004, cells);
    QVERIFY(f.store.SwitchScheduleMonth(3, 2004));
    auto *w = new ScheduleEditor(&f.store, SelectedDate{2004, 3, 15});
    QVERIFY(showSchedule(w));

    const QStringList pages = printToText(w, f.dir.path());
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    const QString all = pages.join(QLatin1Char('\n'));

    // Every word exactly once, and in order.
    const QRegularExpression word(QStringLiteral("\\bw(\\d{4})\\b"));
    QList<int> seen;
    for (auto it = word.globalMatch(all); it.hasNext();)
        seen << it.next().captured(1).toInt();
    QCOMPARE(seen.size(), total);
    for (int i = 0; i < seen.size(); ++i)
        QCOMPARE(seen[i], i + 1);

    // Each page has the title; the long text continues under its caption + " (cont)".
    for (const QString &page : pages)
        QVERIFY(page.contains(QStringLiteral("Schedule - 3/15/04")));
    QVERIFY(pages[1].contains(QStringLiteral("10 am (cont)")));
    QVERIFY(all.contains(QStringLiteral(":30")));
    QVERIFY(all.contains(QStringLiteral(":15")));
    QVERIFY(!all.contains(QStringLiteral(":45"))); // empty finer slots are left out
    QVERIFY(all.contains(QStringLiteral("12 am")));
    w->close();
}

void TestSchedPrint::overlongWordDoesNotStall()
{
    AppSettings() = Settings{};
    SchedFixture f;
    ScheduleSlot s;
    const QString longWord = QString(400, QLatin1Char('x')) + QStringLiteral("END");
    s.text = "before " + longWord + " after";
    f.writeMonth(3, 2004, {{15, 8, 0, s}});
    QVERIFY(f.store.SwitchScheduleMonth(3, 2004));
    auto *w = new ScheduleEditor(&f.store, SelectedDate{2004, 3, 15});
    QVERIFY(showSchedule(w));
    const QStringList pages = printToText(w, f.dir.path());
    QCOMPARE(pages.size(), 1);
    QString squeezed = pages[0];
    squeezed.remove(QRegularExpression(QStringLiteral("\\s")));
    QVERIFY(squeezed.contains("before" + longWord + "after"));
    w->close();
}

void TestSchedPrint::filePrintAsksFirst()
{
    AppSettings() = Settings{};
    SchedFixture f;
    QVERIFY(f.store.SwitchScheduleMonth(3, 2004));
    auto *w = new ScheduleEditor(&f.store, SelectedDate{2004, 3, 15});
    QVERIFY(showSchedule(w));
    f.prompter.answers = {1}; // No
    w->findChild<QAction *>("mnuFPrint")->trigger();
    QCOMPARE(f.prompter.asked.size(), 1);
    QCOMPARE(f.prompter.asked[0].kind, PromptKind::OwnYesNo);
    QCOMPARE(f.prompter.asked[0].title, QStringLiteral("Print"));
    QCOMPARE(f.prompter.asked[0].text, QStringLiteral("Print Schedule of 15 Mar 2004?"));
    QVERIFY(QDir(f.dataDir).entryList({"*.pdf"}).isEmpty());

    QVERIFY(QPrinterInfo::availablePrinters().isEmpty());
    // Outside every calendar's folder: a printout there is refused.
    QTemporaryDir out;
    const QString pdf = out.filePath("chosen.pdf");
    // Through the preview: it shows the page, and its Print writes it.
    test::PrintDialogAnswer answer;
    answer.pdf = pdf;
    answer.preview = true;
    test::AnswerPrintDialog(&answer);
    f.prompter.answers = {0}; // Yes
    w->findChild<QAction *>("mnuFPrint")->trigger();
    QVERIFY(answer.seen);
    QCOMPARE(answer.title, QStringLiteral("Print Schedule"));
    QCOMPARE(answer.previewPages, 1);
    QVERIFY(QFileInfo(pdf).size() > 0);
    w->close();
}

TELLARO_GUI_TEST_MAIN(TestSchedPrint)
#include "tst_schedprint.moc"
