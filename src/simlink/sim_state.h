// Simulator state tracking: pause, sound and mute state, key events, GLOBAL.DLL, pause detection.
#pragma once

#include <cstdint>

#include "audio/gauge_sound.h"
#include "hostlink/module_state.h"

// The host's key-event handler: a plain C function (cdecl) on 32-bit Windows.
int32_t KZO_CDECL OnHostKeyEvent(uint32_t keyEvent, uint32_t parameter, uintptr_t userData) noexcept;
void UpdateSimState() noexcept;
void ProbeGlobalDll() noexcept;

// Test seam.
void ResetSimState() noexcept;
