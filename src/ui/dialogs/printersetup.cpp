/*
 * Carries the print options between the application settings and a QPrinter, in both directions.
 * Before a system dialog opens, prepare makes sure a device name is set where a printer exists,
 * and ConfigurePrinter loads the settings into the printer. After Print, storeChoice copies the
 * user's choice back, while the paper setup keeps the orientation alone. The settings hold plain
 * numbers, so each direction has its own mapping to Qt's enums and the two must stay in step.
 */
#include "ui/dialogs/printersetup.h"

#include "core/operations/printoptions.h"
#include "core/settings/settings.h"
#include "ui/calendar/calendarprint.h"
#include "ui/widgets/printchoice.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace tellaro {

QStringList SystemPrinterNames()
{
    return QPrinterInfo::availablePrinterNames();
}

void ConfigurePrinter(QPrinter &printer)
{
    const Settings &s = AppSettings();
    const QStringList names = SystemPrinterNames();
    const int index = MatchPrinterName(names, s.printer.deviceName);
    // A negative index means that no installed printer matches, and the printer QPrinter started
    // with is kept.
    if (index >= 0 && printer.printerName() != names.at(index))
        printer.setPrinterName(names.at(index));
    printer.setPageOrientation(s.printer.orientation == 1 ? QPageLayout::Portrait
                                                   : QPageLayout::Landscape);
    printer.setCopyCount(s.printer.copies > 0 ? s.printer.copies : 1);
    printer.setColorMode(s.printer.colourMode == 1 ? QPrinter::GrayScale : QPrinter::Color);
    printer.setDuplex(s.printer.duplex == 2   ? QPrinter::DuplexLongSide
                      : s.printer.duplex == 3 ? QPrinter::DuplexShortSide
                                       : QPrinter::DuplexNone);
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
}

QSizeF PrintableInches()
{
    const Settings &s = AppSettings();
    const auto orientation = s.printer.orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape;
    // With no printer there is no device to ask, so the size comes from the PDF paper with zero
    // margins: an 8.5 by 11 inch sheet in landscape gives 11 by 8.5.
    if (SystemPrinterNames().isEmpty())
        return QPageLayout(PdfPaperSize(), orientation, QMarginsF())
            .paintRect(QPageLayout::Inch)
            .size();
    QPrinter printer(QPrinter::HighResolution);
    ConfigurePrinter(printer);
    return printer.pageRect(QPrinter::Inch).size();
}

namespace {
void storeChoice(const QPrinter &printer)
{
    Settings &s = AppSettings();
    // A PDF choice has no device to remember, so the stored name stays; the options below are
    // stored either way.
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty())
        s.printer.deviceName = DeviceNameField(printer.printerName());
    s.printer.orientation = printer.pageLayout().orientation() == QPageLayout::Portrait ? 1 : 2;
    s.printer.copies = qint16(std::max(1, printer.copyCount()));
    s.printer.colourMode = printer.colorMode() == QPrinter::GrayScale ? 1 : 2;
    s.printer.duplex = printer.duplex() == QPrinter::DuplexLongSide    ? 2
                : printer.duplex() == QPrinter::DuplexShortSide ? 3
                                                                : 1;
}

void prepare(QPrinter &printer)
{
    Settings &s = AppSettings();
    const QStringList names = SystemPrinterNames();
    // Only a blank name is replaced. A name that matches no printer stays in the settings, and
    // ConfigurePrinter passes over it.
    if (s.printer.deviceName.trimmed().isEmpty() && !names.isEmpty())
        s.printer.deviceName = DeviceNameField(names.first());
    ConfigurePrinter(printer);
}
} // namespace

int ShowPrintDialog(QWidget *owner, QPrinter &printer, const QString &title, const QString &pdfName,
                    const std::function<void(QPrinter *)> &paint)
{
    prepare(printer);
    if (ChoosePrinter(owner, printer, title, pdfName, paint) != PrintChoice::Print)
        return 0;
    storeChoice(printer);
    // Margins come from the calendar's page setup alone.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
    // storeChoice raises a count below 1 to 1, which leaves 0 free to mean cancelled.
    return AppSettings().printer.copies;
}

bool ShowPaperSetup(QWidget *owner)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer);
    QPageSetupDialog dialog(&printer, owner);
    HideSystemMargins(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    AppSettings().printer.orientation =
        printer.pageLayout().orientation() == QPageLayout::Portrait ? 1 : 2;
    return true;
}

} // namespace tellaro
