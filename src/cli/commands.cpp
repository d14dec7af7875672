#include "cli/cli.h"
#include "cli/commands_p.h"

namespace tellaro::cli {

const QList<Command> &Commands()
{
    static const QList<Command> commands = {
        {"settings", "settings get SECTION KEY | settings set SECTION KEY VALUE", &RunSettings},
    };
    return commands;
}

int Usage(Context &ctx, const QString &message)
{
    ctx.err << "tellaro-cli: " << message << Qt::endl;
    return UsageError;
}

} // namespace tellaro::cli
