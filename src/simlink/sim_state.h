// Simulator state tracking: pause, sound and mute state, key events, GLOBAL.DLL, pause detection.
#pragma once

#include <cstdint>

#include "hostlink/module_state.h"

// The host's key-event handler: a plain C function (cdecl) on 32-bit Windows.
int32_t KZO_CDECL OnHostKeyEvent(uint32_t keyEvent, uint32_t parameter, uintptr_t userData) noexcept;
// The key-event handler registered, where no link is up and none is registered yet; true when
// added now. A host table without the entry registers nothing and counts nothing as registered,
// so no sound-on key event is sent and the shutdown has nothing to remove.
bool StartKeyEvents() noexcept;
void StopKeyEvents() noexcept;
// The end-of-update step: publishes the pause and sound state and returns what they ask of the
// sounds (a mute while paused or with the sound off, the unmute after unless the user muted).
eMuteRequest UpdateSimState() noexcept;
void ProbeGlobalDll() noexcept;

// Test seam.
void ResetSimState() noexcept;
