#pragma once

#include "ui/calendar/monthpainter.h"

#include <QFontMetrics>
#include <array>

namespace tellaro {

// A font with its metrics and the advances of the Latin-1 characters, so the
// line layout can measure character by character without shaping text.
struct MonthPainter::TextFont
{
    TextFont(const QFont &f, QPaintDevice *device)
        : font(f)
        , fm(f, device)
        , ascent(fm.ascent())
        , height(fm.height())
    {
        latin.fill(-1);
    }
    int advance(QChar ch)
    {
        if (ch.unicode() < latin.size()) {
            int &a = latin[ch.unicode()];
            if (a < 0)
                a = fm.horizontalAdvance(ch);
            return a;
        }
        return fm.horizontalAdvance(ch);
    }
    int width(QStringView text)
    {
        int w = 0;
        for (QChar ch : text)
            w += advance(ch);
        return w;
    }

    QFont font;
    QFontMetrics fm;
    int ascent;
    int height;
    std::array<int, 256> latin;
};

} // namespace tellaro
