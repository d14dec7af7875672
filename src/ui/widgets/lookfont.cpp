/*
 * Builds a QFont, raising sizes below 1 because QFont refuses zero and negative ones: 0 gives 1
 * point.
 */
#include "ui/widgets/lookfont.h"

#include <algorithm>

namespace tellaro {

QFont LookFont(const QString &name, double points, bool bold, bool italic)
{
    QFont f(name);
    f.setPointSizeF(std::max(1.0, points));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

} // namespace tellaro
