#include "cli/cli.h"

#include "core/settings/sessionstate.h"
#include "core/settings/calendarprofile.h"
#include "core/settings/settings.h"

namespace tellaro::cli {

QString ResolveCalendar(const Context &ctx, FileError *error)
{
    SessionState &app = sessionState();
    // The running calendar's directory and settings are already current.
    if (ctx.inCalendar)
        return app.dataDir;
    app.appDir = ctx.home;
    app.dataDir = ctx.dataDir.isEmpty() ? ctx.home : ctx.dataDir;
    // An explicit data directory is opened as the default calendar, as "/DFDIR" does.
    app.dataDirFromCommandLine = !ctx.dataDir.isEmpty();
    const SettingsEnvironment env;
    if (!LoadSettings(env, SettingsLoad::StartUp, error))
        return {};
    if (ctx.dataDir.isEmpty() && !ChooseCalendarData(env, error))
        return {};
    return app.dataDir;
}

} // namespace tellaro::cli
