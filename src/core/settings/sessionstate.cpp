/*
 * Creates the one shared session record on its first use.
 */
#include "core/settings/sessionstate.h"

namespace tellaro {

SessionState &sessionState()
{
    static SessionState state;
    return state;
}

} // namespace tellaro
