// Printing through the system's print service: the CUPS scheduler of the
// test services with its cups-pdf printer. The printout is read back from
// the PDF the printer writes.
#include "printdialoganswer.h"
#include "testenv.h"

#include "core/operations/printoptions.h"
#include "core/platform/prompter.h"
#include "core/platform/startuptexts.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/calendar/calendarprint.h"
#include "ui/dialogs/calendarprintcommands.h"
#include "ui/dialogs/pagesetupdialog.h"
#include "ui/dialogs/printersetup.h"

#include <QComboBox>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tellaro;

namespace {

QString tool(const QStringList &args)
{
    QProcess p;
    p.start(args.first(), args.mid(1));
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Page 1 of a PDF in grey at 40 dots an inch.
QImage raster(const QString &pdf)
{
    const QString prefix = pdf + QStringLiteral(".raster");
    QProcess p;
    p.start("pdftoppm", {"-r", "40", "-gray", "-singlefile", "-f", "1", "-l", "1", pdf, prefix});
    p.waitForFinished(60000);
    return QImage(prefix + QStringLiteral(".pgm"));
}

// Mean difference of two pages' grey levels (0 alike, 255 opposite; 255 too
// for pages of different sizes).
double sameSizeDifference(const QImage &fullA, const QImage &fullB)
{
    if (fullA.isNull() || fullA.size() != fullB.size())
        return 255;
    // Coarse, so that a page moved or scaled by a few dots still matches.
    const QSize coarse = fullA.size() / 8;
    const QImage a = fullA.scaled(coarse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = fullB.scaled(coarse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (a.width() * a.height());
}

// The same, with a landscape page that came back turned onto portrait paper
// turned either way.
double difference(const QImage &arrived, const QImage &reference)
{
    double best = sameSizeDifference(arrived, reference);
    for (int angle : {90, 270})
        best = std::min(
            best, sameSizeDifference(arrived.transformed(QTransform().rotate(angle)), reference));
    return best;
}

} // namespace

class TestPrintCups : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void printerIsListedAndChosen();
    void monthArrivesAsPdf();
    void printDialogStoresThePrinter();
    void setupShowsNoSecondMargins();

private:
    // Waits for the next PDF the printer writes; empty after a minute.
    QString nextPrintout();

    QString m_printer;
    QDir m_out;
    QStringList m_seen;
};

void TestPrintCups::initTestCase()
{
    const QByteArray server = qgetenv("TELLARO_TEST_CUPS_SERVER");
    QVERIFY2(!server.isEmpty(),
             "needs the CUPS scheduler of scripts/services.sh (TELLARO_TEST_CUPS_SERVER)");
    qputenv("CUPS_SERVER", server);
    m_printer = qEnvironmentVariable("TELLARO_TEST_PRINTER");
    m_out = QDir(qEnvironmentVariable("TELLARO_TEST_PRINTER_OUT"));
    sessionState().appDir = test::appDir();
    sessionState().dataDir = test::appDir();
    sessionState().weekdayNames = BuildWeekdayNames();
}

void TestPrintCups::init()
{
    AppSettings() = Settings();
    AppSettings().display.windowsOnTop = false;
    AppSettings().sound.interfaceSounds = false;
    m_seen = m_out.entryList({"*.pdf"}, QDir::Files);
}

QString TestPrintCups::nextPrintout()
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        for (const QString &f : m_out.entryList({"*.pdf"}, QDir::Files)) {
            if (m_seen.contains(f))
                continue;
            // cups-pdf writes the file in one go once Ghostscript is done.
            const QString path = m_out.filePath(f);
            if (tool({"pdfinfo", path}).contains("Pages:")) {
                m_seen << f;
                return path;
            }
        }
        QTest::qWait(200);
    }
    return {};
}

void TestPrintCups::printerIsListedAndChosen()
{
    QVERIFY2(SystemPrinterNames().contains(m_printer), qPrintable(SystemPrinterNames().join(",")));
    AppSettings().printer.deviceName = DeviceNameField(m_printer.toLower());
    PageSetupDialog dlg(MonthData(), "x");
    auto *list = dlg.findChild<QComboBox *>("Combo1");
    QCOMPARE(list->currentText(), m_printer);
    QPrinter printer(QPrinter::HighResolution);
    ConfigurePrinter(printer);
    QCOMPARE(printer.printerName(), m_printer);
    QVERIFY(PrintableInches().width() > PrintableInches().height()); // landscape
}

void TestPrintCups::monthArrivesAsPdf()
{
    CalendarStore store;
    store.setDataDir(sessionState().dataDir);
    QVERIFY(store.SwitchNotesYear(2026));
    // A black label fills the 15th's cell: a mark that survives any
    // resampling of the page.
    AppSettings().statusLabels[1].background = 0;
    store.setNoteEntry(3, 15, "<C1>Dentist at nine");
    AppSettings().printer.deviceName = DeviceNameField(m_printer);
    QPrinter printer(QPrinter::HighResolution);
    ConfigurePrinter(printer);
    const PrintSnapshot snapshot = PrintSnapshot::take(store, QDate(2026, 3, 1));
    const PrintOutcome outcome = PrintCalendarToPrinter(printer, snapshot, PrintJob(), {});
    QVERIFY2(outcome.printed(), qPrintable(outcome.message));
    const QString pdf = nextPrintout();
    QVERIFY2(!pdf.isEmpty(), "no printout arrived from the printer");
    QVERIFY(tool({"pdfinfo", pdf}).contains("Pages:           1"));

    // cups-pdf makes its PDF from PostScript, which drops the text's Unicode
    // mapping: the page is compared as a picture with the same month (and
    // another one) printed straight to PDF on the printer's paper.
    auto reference = [&](const PrintSnapshot &s, const QString &name) {
        QPrinter ref(QPrinter::HighResolution);
        ref.setOutputFormat(QPrinter::PdfFormat);
        ref.setOutputFileName(QDir(test::homeDir()).filePath(name));
        ref.setPageLayout(printer.pageLayout());
        const PrintOutcome o = PrintCalendar(ref, s, PrintJob(), {});
        return o.printed() ? raster(ref.outputFileName()) : QImage();
    };
    const QImage arrived = raster(pdf);
    const QImage same = reference(snapshot, "march.pdf");
    PrintSnapshot april = snapshot;
    april.shown = {2026, 4};
    const QImage other = reference(april, "april.pdf");
    const double toSame = difference(arrived, same);
    const double toOther = difference(arrived, other);
    QVERIFY2(toSame < 2 && toOther > 2 * toSame,
             qPrintable(QString("same month %1, other month %2").arg(toSame).arg(toOther)));
}

void TestPrintCups::printDialogStoresThePrinter()
{
    CalendarStore store;
    store.setDataDir(sessionState().dataDir);
    CalendarPrintCommands commands(
        &store, [] { return QDate(2027, 1, 1); }, nullptr);
    test::PrintDialogAnswer answer;
    answer.printer = m_printer;
    test::AnswerPrintDialog(&answer);
    commands.printShownMonth();
    QVERIFY(answer.seen);
    // The printer and a PDF file are both on offer.
    QVERIFY2(answer.printers.contains(m_printer) &&
                 answer.printers.contains(QStringLiteral("Print to File (PDF)")),
             qPrintable(answer.printers.join(',')));
    QVERIFY2(commands.lastOutcome().printed(), qPrintable(commands.lastOutcome().message));
    QCOMPARE(AppSettings().printer.deviceName.trimmed(), m_printer);
    QCOMPARE(AppSettings().printer.deviceName.size(), 32);
    const QString pdf = nextPrintout();
    QVERIFY2(!pdf.isEmpty(), "no printout arrived from the printer");
    QVERIFY(tool({"pdfinfo", pdf}).contains("Pages:           1"));

    // With the printer there, a PDF file of one's own: written, the printer
    // and its setting left alone.
    QTemporaryDir out;
    test::PrintDialogAnswer toFile;
    toFile.pdf = out.filePath("own.pdf");
    test::AnswerPrintDialog(&toFile);
    commands.printShownMonth();
    QVERIFY(toFile.seen);
    QVERIFY2(commands.lastOutcome().printed(), qPrintable(commands.lastOutcome().message));
    QVERIFY(tool({"pdftotext", toFile.pdf, "-"}).contains("January 2027"));
    QCOMPARE(AppSettings().printer.deviceName.trimmed(), m_printer);
}

void TestPrintCups::setupShowsNoSecondMargins()
{
    // Page Setup's Setup shows the printer's paper setup without margins of
    // its own: the calendar's margins are the one set.
    AppSettings().printer.deviceName = DeviceNameField(m_printer);
    PageSetupDialog dlg(MonthData(), "x");
    dlg.show();
    bool seen = false;
    int visibleMargins = -1;
    QTimer::singleShot(0, this, [&] {
        QWidget *setup = nullptr;
        (void)QTest::qWaitFor([&] {
            setup = QApplication::activeModalWidget();
            return setup && setup->inherits("QPageSetupDialog");
        });
        if (!setup || !setup->inherits("QPageSetupDialog"))
            return;
        seen = true;
        visibleMargins = 0;
        for (const char *name : {"topMargin", "bottomMargin", "leftMargin", "rightMargin"}) {
            auto *field = setup->findChild<QWidget *>(name);
            QVERIFY(field); // the form still has them, hidden
            if (field->isVisibleTo(setup))
                ++visibleMargins;
        }
        static_cast<QDialog *>(setup)->reject();
    });
    dlg.findChild<QPushButton *>("Command1_2")->click(); // Setup
    QVERIFY(seen);
    QCOMPARE(visibleMargins, 0);
    dlg.reject();
}

TELLARO_GUI_TEST_MAIN(TestPrintCups)
#include "tst_printcups.moc"
