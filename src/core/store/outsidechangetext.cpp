/*
 * Builds the two messages about files changed from outside, each from its own list of files; an
 * empty list gives an empty text, which tells the caller there is nothing to show.
 */
#include "core/store/outsidechangetext.h"

#include <QCoreApplication>

namespace tellaro {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("tellaro::OutsideChange", text);
}

} // namespace

QString OutsideReloadedText(const CalendarStore::OutsideChange &found, const QString &by)
{
    if (found.reloaded.isEmpty())
        return {};
    // Both values go in with one arg() call, so a "%2" inside a file name is not taken for a
    // marker.
    return tr("%1 was changed by %2 and is shown as it is now.")
        .arg(found.reloaded.join(QLatin1String(", ")), by);
}

QString OutsideKeptBothText(const CalendarStore::OutsideChange &found, const QString &by)
{
    if (found.keptBoth.isEmpty())
        return {};
    return tr("%1 was changed by %2 while you had unsaved changes in it. Both were kept: its "
              "new content now shows beside your changes, and the next save writes them "
              "together.")
        .arg(found.keptBoth.join(QLatin1String(", ")), by);
}

} // namespace tellaro
