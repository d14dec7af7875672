#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>

namespace tellaro {

// "Tellaro vs " + major + "." + minor + "." + revision with at least two digits.
QString BuildVersionText(int major, int minor, int revision);
// The program's own version text (first line of every notes year file).
QString VersionText();

// Abbreviated weekday names of the locale, index 0 = Sunday, taken by
// formatting 4 to 10 April 2004 with "ddd".
QStringList BuildWeekdayNames(const QLocale &locale = QLocale());

// The action preferences' start-at-login check box and its status text: the
// desktop starts the calendar when the user logs in (an autostart entry).
QString StartAtLoginCaption();
QString StartAtLoginHelp();

// Schedule slot captions [quarter 0..3][hour 1..24]; index 0 of the hour is unused.
std::array<std::array<QString, 25>, 4> BuildSlotCaptions();

} // namespace tellaro
