#pragma once

#include "core/platform/fileerror.h"

#include <QColor>
#include <QString>

class QPagedPaintDevice;

namespace tellaro {

// The font a note prints in: the editor font of the settings.
struct NotePrintStyle
{
    QString fontName = QStringLiteral("Arial");
    double size = 12;
    bool bold = false;
    bool italic = false;
    QColor colour = Qt::black;
};

// EditFontName, EditFontSize, EditFontBold, EditFontItal and EditFontCol now.
NotePrintStyle NotePrintStyleFromSettings();

// Prints one note onto device (a QPrinter or a QPdfWriter): on every page
// the title (on the following pages title + " (continued)") in 18-point bold
// black, centred near the top, a frame below it, and the text inside the
// frame as TextFlow lays it out. Returns false with a PrinterFailed *error
// when painting could not start, a new page could not be begun or painting
// could not finish; what was printed by then stays printed.
bool PrintNote(QPagedPaintDevice *device, const QString &title, const QString &text,
               const NotePrintStyle &style, FileError *error = nullptr);

} // namespace tellaro
