/*
 * Holds the one Settings object, built on the first AppSettings() call.
 */
#include "settings/settings.h"

namespace tellaro {

Settings &AppSettings()
{
    static Settings settings;
    return settings;
}

} // namespace tellaro
