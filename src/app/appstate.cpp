/*
 * Holds the process's single AppState, built on the first call.
 */
#include "app/appstate.h"

namespace tellaro {

AppState &App()
{
    static AppState state;
    return state;
}

} // namespace tellaro
