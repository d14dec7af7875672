#pragma once

#include <QFont>
#include <QString>

namespace tellaro {

// A font of the calendar's look as the settings name it: family, point size
// (at least 1) and style.
QFont LookFont(const QString &name, double points, bool bold, bool italic);

} // namespace tellaro
