#include "cli/commands_p.h"

namespace tellaro::cli {

int RunSettings(Context &ctx)
{
    return Usage(ctx, QStringLiteral("settings: not available yet"));
}

} // namespace tellaro::cli
