#pragma once

#include <QList>
#include <QPoint>
#include <QString>

class QFontMetrics;
class QPainter;

namespace tellaro {

// Lays out the words of a text for a printout, line by line inside a box, and
// carries what did not fit on to the next box (the next page). Words are cut
// with NextWord, each keeping its trailing blank or hyphen; a CR, LF or CR LF
// starts a new line. A word whose width, trailing blank included, would pass
// the right edge starts a new line; a word wider than a whole line is cut
// where the line ends and goes on in the next line. Every printout (notes,
// schedule, calendar) flows its text through this one class.
class TextFlow
{
public:
    explicit TextFlow(const QString &text);

    // The area words go into: lines start at left and top, lineHeight apart,
    // and a new line may start only while its top is at most lastLineTop.
    struct Box
    {
        int left = 0;
        int right = 0;
        int top = 0;
        int lastLineTop = 0;
        int lineHeight = 1;
    };

    // A word as placed: its text and its baseline's left end.
    struct PlacedWord
    {
        QString text;
        QPoint baseline;
    };

    struct Result
    {
        bool finished = false; // every word is out; else the box was full
        int bottom = 0;        // the top of the line below the last one used
    };

    // Places words from where the flow stands into box, drawing each with
    // painter (in its current font and pen) when painter is set and adding it
    // to *placed when placed is set. fm measures the painter's font.
    Result flow(QPainter *painter, const QFontMetrics &fm, const Box &box,
                QList<PlacedWord> *placed = nullptr);

    // True when no word is left.
    bool atEnd() const { return m_pieces.isEmpty(); }

private:
    struct Piece
    {
        QString word;
        bool lineBreak = false; // a line break follows the word
    };

    QList<Piece> m_pieces;
};

} // namespace tellaro
