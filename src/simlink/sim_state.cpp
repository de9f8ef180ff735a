// Simulator state tracking.
#include "simlink/sim_state.h"

cSimState simState;

int32_t KZO_CDECL OnHostKeyEvent(uint32_t, uint32_t, uintptr_t) noexcept { return 0; }
void UpdateSimState() noexcept {}
void ProbeGlobalDll() noexcept {}
void MuteSounds() noexcept {}
void UnmuteSounds() noexcept {}
void ResetSimState() noexcept { simState = cSimState{}; }
