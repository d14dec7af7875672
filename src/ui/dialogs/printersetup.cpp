#include "ui/dialogs/printersetup.h"

#include "core/operations/printoptions.h"
#include "core/settings/settings.h"
#include "ui/calendar/calendarprint.h"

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
    const int index = MatchPrinterName(names, s.pDeviceName);
    if (index >= 0 && printer.printerName() != names.at(index))
        printer.setPrinterName(names.at(index));
    printer.setPageOrientation(s.pOrientation == 1 ? QPageLayout::Portrait
                                                   : QPageLayout::Landscape);
    printer.setCopyCount(s.pCopies > 0 ? s.pCopies : 1);
    printer.setColorMode(s.pColorMode == 1 ? QPrinter::GrayScale : QPrinter::Color);
    printer.setDuplex(s.pDuplex == 2   ? QPrinter::DuplexLongSide
                      : s.pDuplex == 3 ? QPrinter::DuplexShortSide
                                       : QPrinter::DuplexNone);
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
}

QSizeF PrintableInches()
{
    const Settings &s = AppSettings();
    const auto orientation = s.pOrientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape;
    if (SystemPrinterNames().isEmpty())
        return QPageLayout(PdfPaperSize(), orientation, QMarginsF()).paintRect(QPageLayout::Inch).size();
    QPrinter printer(QPrinter::HighResolution);
    ConfigurePrinter(printer);
    return printer.pageRect(QPrinter::Inch).size();
}

int ShowPrintDialog(QWidget *owner, QPrinter &printer, PrintDialogKind kind)
{
    Settings &s = AppSettings();
    const QStringList names = SystemPrinterNames();
    if (s.pDeviceName.trimmed().isEmpty() && !names.isEmpty())
        s.pDeviceName = DeviceNameField(names.first());
    ConfigurePrinter(printer);

    if (kind == PrintDialogKind::Setup) {
        QPageSetupDialog dialog(&printer, owner);
        if (dialog.exec() != QDialog::Accepted)
            return 0;
    } else {
        QPrintDialog dialog(&printer, owner);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        if (dialog.exec() != QDialog::Accepted)
            return 0;
    }
    if (!printer.printerName().isEmpty())
        s.pDeviceName = DeviceNameField(printer.printerName());
    s.pOrientation = printer.pageLayout().orientation() == QPageLayout::Portrait ? 1 : 2;
    s.pCopies = qint16(std::max(1, printer.copyCount()));
    s.pColorMode = printer.colorMode() == QPrinter::GrayScale ? 1 : 2;
    s.pDuplex = printer.duplex() == QPrinter::DuplexLongSide    ? 2
                : printer.duplex() == QPrinter::DuplexShortSide ? 3
                                                                : 1;
    return s.pCopies;
}

} // namespace tellaro
