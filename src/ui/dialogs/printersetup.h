#pragma once

#include <QSizeF>
#include <QStringList>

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

// How the system's print dialog is shown: to print (no print-to-file, no page
// numbers, no selection) or to set the printer and paper up.
enum class PrintDialogKind { Print, Setup };

// The system's print dialog over owner, set up from the settings. Returns
// the copies chosen, or 0 when it was cancelled. On OK the chosen printer
// goes into pDeviceName and its orientation, copies, colour mode and duplex
// into their settings; printer keeps the choice for the print that follows.
// When pDeviceName names no printer the first printer's name is stored first.
int ShowPrintDialog(QWidget *owner, QPrinter &printer, PrintDialogKind kind);

} // namespace tellaro
