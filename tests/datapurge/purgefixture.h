#pragma once

#include <QString>
#include <QStringList>

namespace tellaro::test {

// A calendar directory as the uninstaller finds it: data files with and
// without their headers, look-alikes, the profile, holidays and a user
// calendar in a subdirectory. Returns false when a file could not be written.
bool writePurgeFixture(const QString &dir);

// Relative paths (sorted) that a purge of the fixture removes, and those it keeps.
QStringList purgeFixtureRemoved();
QStringList purgeFixtureKept();

// Every file and link below dir as sorted relative paths; directories are
// listed only when empty.
QStringList listTree(const QString &dir);

// Sets (or, with an empty value, removes) "InstallDir" in the system-wide
// settings the utility reads.
void setInstallDir(const QString &value);

} // namespace tellaro::test
