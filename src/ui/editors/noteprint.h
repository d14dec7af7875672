#pragma once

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
// frame word by word (NextWord), a word that would end past the frame's right
// margin starting a new line. A CR, LF or CR LF in the text starts a new
// line; a word wider than the line is cut where the line ends. Returns false
// with *error when painting could not start or finish; what was printed by
// then stays printed.
bool PrintNote(QPagedPaintDevice *device, const QString &title, const QString &text,
               const NotePrintStyle &style, QString *error = nullptr);

} // namespace tellaro
