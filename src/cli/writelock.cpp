#include "cli/cli.h"

#include "core/store/datadirlock.h"

namespace tellaro::cli {

int LockForWriting(Context &ctx, const QString &dataDir, std::unique_ptr<DataDirLock> *lock)
{
    // The running calendar that runs the command holds the directory itself.
    if (ctx.inCalendar)
        return Ok;
    *lock = std::make_unique<DataDirLock>(dataDir, DataDirLock::Role::Writer);
    if ((*lock)->acquire())
        return Ok;
    // The calendar's hold is the caller's to end (status 2); a writer that
    // kept the directory too long is a failure while working.
    if ((*lock)->failure() == DataDirLock::Failure::HeldByCalendar)
        return Usage(ctx, (*lock)->errorText());
    ctx.err << "tellaro-cli: " << (*lock)->errorText() << Qt::endl;
    return Failed;
}

} // namespace tellaro::cli
