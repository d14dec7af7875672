#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace tellaro {

// Process-wide state of the calendar program. One instance, read and written on
// the user-interface thread only. Directories are absolute and end in "/".
struct SessionState
{
    QString AppDir;
    QString DataDir;
    QString ActiveCalendarName;
    QString PendingCalendar;
    bool ReloadRequested = false;
    QString CalendarToRemove;
    QStringList UserCalendars;
    QString VersionText;
    QStringList WeekdayNames;                       // 0 = Sunday
    std::array<std::array<QString, 25>, 4> SlotCaptions; // [quarter][hour 1..24]
    bool LayeredWindowsAvailable = true;
    bool DataDirFromCommandLine = false;
    bool ResetWindowPositions = false;
    bool PaintSuppressed = false;
    bool HelpOpened = false;
    bool ExitAfterStart = false;                    // the "/X" switch
};

SessionState &App();

} // namespace tellaro
