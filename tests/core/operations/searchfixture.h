#pragma once

#include <QString>

namespace tellaro::test {

// A small data directory for searches (dir ends in "/"): notes of 2003 and
// 2004 (three notes on 15 March 2004, the second and third holding
// "dentist", the month note of March 2004 marked with label 2), schedules of
// March 2004 at hour rows 1, 12, 13 and 24, a 10:30 slot, "late call" at
// 14:30, 23:45 and 0:15 of the 19th (plus texts that must not be found: an
// alarm message, an alarm wave path) and January
// 2010, a notes year and a schedule month in the older layouts (1998), a
// Windows-1252 file and a stray "backup.dat". False when a file could not
// be written.
bool WriteSearchFixture(const QString &dir);

} // namespace tellaro::test
