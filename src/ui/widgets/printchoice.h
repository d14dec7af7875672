#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace tellaro {

// Hides the page margins (and their unit) of the system's page setup inside
// window: the calendar's page setup holds the one set of margins.
void HideSystemMargins(QWidget *window);

enum class PrintChoice { Cancelled, Print };

// The system's print dialog over owner for printer: the system's printers and
// its "Print to File (PDF)", whose file starts as pdfName in the user's
// documents, with a "Pre&view" button. The preview shows the pages paint
// draws on the chosen printer; its "&Print" prints, its "&Close" goes back to
// the print dialog. On Print the printer holds the choice (a PDF file when
// outputFormat() is PdfFormat).
PrintChoice ChoosePrinter(QWidget *owner, QPrinter &printer, const QString &title,
                          const QString &pdfName, const std::function<void(QPrinter *)> &paint);

} // namespace tellaro
