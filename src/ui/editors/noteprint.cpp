/*
 * Prints one note as pages that each carry a centred title, a frame and as much text as fits.
 * PrintNote derives a single set of measurements from the device, then repeats the page until the
 * TextFlow, which lives across the pages, reports its end. Failures are returned through the
 * FileError.
 */
#include "ui/editors/noteprint.h"
#include "core/platform/twips.h"

#include "ui/widgets/colours.h"
#include "ui/widgets/textflow.h"
#include "core/platform/textpaths.h"
#include "core/settings/settings.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLoggingCategory>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

namespace tellaro {

Q_LOGGING_CATEGORY(lcNotePrint, "tellaro.editors.noteprint")

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("tellaro::NotePrint", text);
}

} // namespace

NotePrintStyle NotePrintStyleFromSettings()
{
    const Settings &s = AppSettings();
    NotePrintStyle st;
    st.fontName = s.display.editorFont.name;
    st.size = s.display.editorFont.size > 0 ? s.display.editorFont.size : 12;
    st.bold = s.display.editorFont.bold;
    st.italic = s.display.editorFont.italic;
    st.colour = ResolveColour(s.display.editorFont.colour);
    return st;
}

bool PrintNote(QPagedPaintDevice *device, const QString &title, const QString &text,
               const NotePrintStyle &style, FileError *error)
{
    QPainter p;
    if (!device || !p.begin(device))
        return Fail(error, FileError::make(FileError::PrinterFailed,
                                           tr("The printer could not be opened."), {}));

    // The layout is given in twips; the device measures in its own pixels.
    const double dpi = device->logicalDpiY();
    // An inch is 1440 twips, so at 600 dpi the 750 twips beside the frame come to about 312 dots.
    auto T = [dpi](double twips) { return TwipsToDots(twips, dpi); };

    QFont titleFont(style.fontName);
    titleFont.setPointSizeF(18);
    titleFont.setBold(true);
    QFont bodyFont(style.fontName);
    bodyFont.setPointSizeF(style.size > 0 ? style.size : 12);
    bodyFont.setBold(style.bold);
    bodyFont.setItalic(style.italic);
    // Measured for the device, as screen metrics would give line heights that do not match its
    // resolution.
    const QFontMetrics titleFm(titleFont, device);
    const QFontMetrics bodyFm(bodyFont, device);

    const int pageW = device->width();
    const int pageH = device->height();
    const int titleTop = T(100);
    const int frameLeft = T(750);
    const int frameRight = pageW - T(750);
    const int frameTop = titleTop + titleFm.height();
    const int frameBottom = pageH - T(250);
    const int frameH = frameBottom - frameTop;
    const int textLeft = frameLeft + 5 + T(100);
    // Text starts a hundredth of the frame height below the top, and the last line may start a
    // twenty-fifth above the bottom: for a height of 5000 that is 50 and 200.
    const int textTop = frameTop + frameH / 100;
    const int wrapRight = pageW - T(750) - T(250);
    const int lastLineTop = frameBottom - frameH / 25;
    // At least 1, so the step from line to line cannot be zero.
    const int lineH = std::max(1, bodyFm.height());

    TextFlow flow(text);
    bool firstPage = true;
    bool ok = true;
    // The test comes last, so an empty note still prints a page with title and frame.
    do {
        if (!firstPage && !device->newPage()) {
            ok = false;
            break;
        }
        // Font and pen are set again on each page because the body text of the page before left
        // its own.
        p.setFont(titleFont);
        p.setPen(Qt::black);
        p.drawText(QRect(0, titleTop, pageW, titleFm.height()), Qt::AlignHCenter | Qt::AlignTop,
                   firstPage ? title : title + tr(" (continued)"));
        QPen framePen(Qt::black, 5);
        framePen.setJoinStyle(Qt::MiterJoin);
        p.setPen(framePen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(QPoint(frameLeft, frameTop), QPoint(frameRight, frameBottom)));
        firstPage = false;

        p.setFont(bodyFont);
        p.setPen(style.colour);
        flow.flow(&p, bodyFm, {textLeft, wrapRight, textTop, lastLineTop, lineH});
    } while (!flow.atEnd());

    // Reached after a failed newPage() too, so the painter is ended on both paths and its result
    // counts.
    const bool ended = p.end();
    if (!ok || !ended) {
        qCWarning(lcNotePrint) << "the printout of" << title << "could not be finished";
        return Fail(error, FileError::make(FileError::PrinterFailed,
                                           tr("The printout could not be finished."), {}));
    }
    return true;
}

} // namespace tellaro
