// Windows-only observations of the substitute host's message loop, for the Wine checks.
#pragma once

#include <cstdint>

namespace subst_host::sys {

// The id of the last thread timer (SetTimer without a window) the loop dispatched; 0 after a reset.
uintptr_t LastThreadTimerId();
// KillTimer(NULL, id): true when the thread still had that timer, which is then gone.
bool KillThreadTimer(uintptr_t id);

// Captured boxes stay open for ms of real time before they are answered, as a box a user reads
// does; the thread's timers keep ticking from the box's own modal loop meanwhile. 0: answered at
// once (the default, and after a reset).
void HoldMessageBoxes(uint32_t ms);

}  // namespace subst_host::sys
