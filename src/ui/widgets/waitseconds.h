#pragma once

namespace tellaro {

// Lets window events run for the given number of seconds (fractions allowed)
// and returns. Does nothing for 0 or less, and returns at once when a wait is
// already running (a handler called during a wait cannot start another).
void WaitSeconds(double seconds);

// True while a WaitSeconds runs.
bool WaitRunning();

} // namespace tellaro
