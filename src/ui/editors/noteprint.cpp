#include "ui/editors/noteprint.h"

#include "ui/widgets/colours.h"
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

// One piece of the text: a word (with its trailing blank or hyphen) and
// whether a line break follows it.
struct Piece
{
    QString word;
    bool lineBreak = false;
};

QList<Piece> pieces(const QString &text)
{
    QList<Piece> out;
    QString rest = text;
    bool afterCr = false;
    while (!rest.isEmpty()) {
        QString w = NextWord(rest);
        if (w == QLatin1String("\n") && afterCr) {
            afterCr = false; // the LF of a CR LF pair
            continue;
        }
        afterCr = w.endsWith(QLatin1Char('\r'));
        Piece p;
        if (w.endsWith(QLatin1Char('\r')) || w.endsWith(QLatin1Char('\n'))) {
            w.chop(1);
            p.lineBreak = true;
        }
        p.word = w;
        out.append(p);
    }
    return out;
}

} // namespace

NotePrintStyle NotePrintStyleFromSettings()
{
    const Settings &s = AppSettings();
    NotePrintStyle st;
    st.fontName = s.EditFontName;
    st.size = s.EditFontSize > 0 ? s.EditFontSize : 12;
    st.bold = s.EditFontBold;
    st.italic = s.EditFontItal;
    st.colour = ResolveColour(s.EditFontCol);
    return st;
}

bool PrintNote(QPagedPaintDevice *device, const QString &title, const QString &text,
               const NotePrintStyle &style, QString *error)
{
    QPainter p;
    if (!device || !p.begin(device)) {
        if (error)
            *error = tr("The printer could not be opened.");
        return false;
    }

    // The layout is given in twips; the device measures in its own pixels.
    const double dpi = device->logicalDpiY();
    auto T = [dpi](double twips) { return int(std::lround(twips * dpi / 1440.0)); };

    QFont titleFont(style.fontName);
    titleFont.setPointSizeF(18);
    titleFont.setBold(true);
    QFont bodyFont(style.fontName);
    bodyFont.setPointSizeF(style.size > 0 ? style.size : 12);
    bodyFont.setBold(style.bold);
    bodyFont.setItalic(style.italic);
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
    const int textTop = frameTop + frameH / 100;
    const int wrapRight = pageW - T(750) - T(250);
    const int lastLineTop = frameBottom - frameH / 25;
    const int lineH = std::max(1, bodyFm.height());

    QList<Piece> rest = pieces(text);
    bool firstPage = true;
    bool ok = true;
    do {
        if (!firstPage && !device->newPage()) {
            ok = false;
            break;
        }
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
        int x = textLeft;
        int y = textTop;
        // False when the next line would start below the page's last line.
        auto newLine = [&]() {
            x = textLeft;
            y += lineH;
            return y <= lastLineTop;
        };
        bool pageFull = false;
        while (!rest.isEmpty() && !pageFull) {
            Piece &piece = rest.first();
            // A trailing blank may hang past the margin.
            const int fitW = bodyFm.horizontalAdvance(
                piece.word.endsWith(QLatin1Char(' ')) ? piece.word.chopped(1) : piece.word);
            if (x > textLeft && x + fitW > wrapRight) {
                if (!newLine()) {
                    pageFull = true;
                    break;
                }
            }
            if (x == textLeft && x + fitW > wrapRight && piece.word.size() > 1) {
                // Wider than the whole line: print what fits, the rest goes on.
                qsizetype n = 1;
                while (n < piece.word.size() &&
                       x + bodyFm.horizontalAdvance(piece.word.left(n + 1)) <= wrapRight)
                    ++n;
                p.drawText(x, y + bodyFm.ascent(), piece.word.left(n));
                piece.word.remove(0, n);
                if (!newLine())
                    pageFull = true;
                continue;
            }
            p.drawText(x, y + bodyFm.ascent(), piece.word);
            x += bodyFm.horizontalAdvance(piece.word);
            const bool brk = piece.lineBreak;
            rest.removeFirst();
            if (brk && !rest.isEmpty() && !newLine())
                pageFull = true;
        }
    } while (!rest.isEmpty());

    const bool ended = p.end();
    if (!ok || !ended) {
        qCWarning(lcNotePrint) << "the printout of" << title << "could not be finished";
        if (error)
            *error = tr("The printout could not be finished.");
        return false;
    }
    return true;
}

} // namespace tellaro
