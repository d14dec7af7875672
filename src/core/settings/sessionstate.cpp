#include "core/settings/sessionstate.h"

namespace tellaro {

SessionState &App()
{
    static SessionState state;
    return state;
}

} // namespace tellaro
