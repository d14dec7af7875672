#pragma once

#include <QSizeF>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;

namespace tellaro {

// The printers of the system's print service (CUPS), in its order.
QStringList SystemPrinterNames();

// Sets printer up from the settings: the printer named by pDeviceName (the
// system's default when it names none that exists), pOrientation, pCopies,
// pColorMode and pDuplex, with no margins of its own (the printout keeps
// its own margins).
void ConfigurePrinter(QPrinter &printer);

// The printable area of the printer pDeviceName names, in inches, with the
// orientation of pOrientation; the PDF paper when no printer is installed.
QSizeF PrintableInches();

// The system's print dialog (ChoosePrinter: its printers, a PDF file, a
// preview painted by paint) over owner, set up from the settings. Returns the
// copies chosen, or 0 when it was cancelled. On Print a chosen printer goes
// into pDeviceName, and orientation, copies, colour mode and duplex into
// their settings; printer keeps the choice for the print that follows (a PDF
// file when its outputFormat() is PdfFormat). When pDeviceName names no
// printer the first printer's name is stored first.
int ShowPrintDialog(QWidget *owner, QPrinter &printer, const QString &title, const QString &pdfName,
                    const std::function<void(QPrinter *)> &paint);

// The system's paper setup for the chosen printer, without margins of its own
// (the calendar's are the one set). On OK its orientation goes into
// pOrientation. False when cancelled.
bool ShowPaperSetup(QWidget *owner);

} // namespace tellaro
