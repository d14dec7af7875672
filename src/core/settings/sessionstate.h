#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace tellaro {

// Process-wide state of the calendar program. One instance, read and written on
// the user-interface thread only. Directories are absolute and end in "/".
struct SessionState
{
    QString appDir;
    QString dataDir;
    QString activeCalendarName;
    QString pendingCalendar;
    bool reloadRequested = false;
    QString calendarToRemove;
    QStringList userCalendars;
    QString versionText;
    QStringList weekdayNames;                       // 0 = Sunday
    std::array<std::array<QString, 25>, 4> slotCaptions; // [quarter][hour 1..24]
    bool layeredWindowsAvailable = true;
    bool dataDirFromCommandLine = false;
    bool resetWindowPositions = false;
    bool paintSuppressed = false;
    bool helpOpened = false;
    // The tip of the day showed once this run; a calendar switch does not
    // show it again.
    bool tipOfTheDayShown = false;
    bool exitAfterStart = false;                    // the "/X" switch
};

SessionState &sessionState();

} // namespace tellaro
