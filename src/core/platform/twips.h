#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cmath>

namespace tellaro {

// Settings and layouts keep window measures in twips; Qt works in
// device-independent pixels, 15 twips each. The one place that converts.
inline constexpr int TwipsPerPixel = 15;

// Twips to pixels (the remainder dropped) and back.
constexpr int TwipsToPixels(int twips)
{
    return twips / TwipsPerPixel;
}
constexpr int PixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}
// Twips on a device of dpi dots per inch (a printer's page), rounded to the
// nearest dot: 1440 twips make an inch.
inline constexpr int TwipsPerInch = 1440;
inline int TwipsToDots(double twips, double dpi)
{
    return int(std::lround(twips * dpi / TwipsPerInch));
}

constexpr QSize TwipsToPixels(int widthTwips, int heightTwips)
{
    return QSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
}
constexpr QRect TwipsToPixels(int x, int y, int width, int height)
{
    return QRect(TwipsToPixels(x), TwipsToPixels(y), TwipsToPixels(width), TwipsToPixels(height));
}

} // namespace tellaro
