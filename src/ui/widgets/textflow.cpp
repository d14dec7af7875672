/*
 * Cuts a text into words once, then lays them out box by box, drawing them, recording their places
 * or both. The constructor fills m_pieces, and flow takes each placed word off its front, so a
 * call that finds its box full leaves the list where the next call goes on. Since flow uses the
 * words up, a pass that only measures needs a TextFlow of its own.
 */
#include "ui/widgets/textflow.h"

#include "core/platform/textpaths.h"

#include <QFontMetrics>
#include <QPainter>

namespace tellaro {

TextFlow::TextFlow(const QString &text)
{
    QString rest = text;
    bool afterCr = false;
    while (!rest.isEmpty()) {
        QString word = NextWord(rest);
        if (word == QLatin1String("\n") && afterCr) {
            afterCr = false; // the LF of a CR LF pair
            continue;
        }
        afterCr = word.endsWith(QLatin1Char('\r'));
        Piece piece;
        if (word.endsWith(QLatin1Char('\r')) || word.endsWith(QLatin1Char('\n'))) {
            word.chop(1);
            piece.lineBreak = true;
        }
        piece.word = word;
        m_pieces.append(piece);
    }
}

TextFlow::Result TextFlow::flow(QPainter *painter, const QFontMetrics &fm, const Box &box,
                                QList<PlacedWord> *placed)
{
    int x = box.left;
    int y = box.top;
    auto put = [&](const QString &text) {
        const QPoint baseline(x, y + fm.ascent());
        if (painter)
            painter->drawText(baseline, text);
        if (placed)
            placed->append({text, baseline});
    };
    // False when the next line would start below the box's last line.
    auto newLine = [&]() {
        // With top 0, lineHeight 10 and lastLineTop 25, lines start at 0, 10 and 20; 30 is refused
        // and x and y stay put.
        if (y + box.lineHeight > box.lastLineTop)
            return false;
        x = box.left;
        y += box.lineHeight;
        return true;
    };
    auto full = [&]() { return Result{false, y + box.lineHeight}; };

    while (!m_pieces.isEmpty()) {
        Piece &piece = m_pieces.first();
        const int width = fm.horizontalAdvance(piece.word);
        if (x > box.left && x + width > box.right && !newLine())
            return full();
        // A single character wider than the line is not cut but placed below as it is. Cutting
        // starts at one character, so each pass shortens the word and the loop ends even in a very
        // narrow box.
        if (x == box.left && x + width > box.right && piece.word.size() > 1) {
            // Wider than the whole line: print what fits, the rest goes on.
            qsizetype n = 1;
            while (n < piece.word.size() &&
                   x + fm.horizontalAdvance(piece.word.left(n + 1)) <= box.right)
                ++n;
            put(piece.word.left(n));
            piece.word.remove(0, n);
            if (!newLine())
                return full();
            continue;
        }
        put(piece.word);
        x += width;
        const bool lineBreak = piece.lineBreak;
        m_pieces.removeFirst();
        // The word is already off the list, so a full box here resumes with the next word. A break
        // after the last word opens no line and needs no room.
        if (lineBreak && !m_pieces.isEmpty() && !newLine())
            return full();
    }
    return Result{true, y + box.lineHeight};
}

} // namespace tellaro
