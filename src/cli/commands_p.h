#pragma once

#include "cli/cli.h"

namespace tellaro::cli {

// One function per command group, each in its own source file.
int RunSettings(Context &ctx);

} // namespace tellaro::cli
