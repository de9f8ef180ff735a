// Windows-only observations of the substitute host's message loop, for the Wine checks.
#pragma once

#include <cstdint>

namespace subst_host::sys {

// The id of the last thread timer (SetTimer without a window) the loop dispatched; 0 after a reset.
uintptr_t LastThreadTimerId();
// KillTimer(NULL, id): true when the thread still had that timer, which is then gone.
bool KillThreadTimer(uintptr_t id);

}  // namespace subst_host::sys
