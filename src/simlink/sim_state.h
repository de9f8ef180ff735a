// Simulator state tracking: pause, sound and mute state, key events, GLOBAL.DLL, pause detection.
#pragma once

#include <cstdint>

#include "gauge/host_gauge_interface.h"
#include "gauge/named_var.h"
#include "platform/modules.h"

struct cSimState {
  int32_t simLinkActive = 0;
  int32_t simSoundOn = 1;
  int32_t simPaused = 0;
  int32_t silenceWanted = 0;
  int32_t mutedState = -1;
  int32_t userMuted = 0;
  int32_t globalDllProbeEnabled = 0;
  ModuleHandle hostProcessModule = nullptr;
  LibraryHandle globalDll = nullptr;
  cHostVariableRecord pauseProbe = {kHostVariablePauseProbe, nullptr, 0, 0.0, 0.0};
  double lastPauseProbeValue = 0.0;
  cNamedVar timeOfDay;      // "TimeOfDay"
  cNamedVar soundStatus;    // "FSSoundStatus"
};
extern cSimState simState;

// The host's key-event handler: a plain C function (cdecl) on 32-bit Windows.
int32_t KZO_CDECL OnHostKeyEvent(uint32_t keyEvent, uint32_t parameter, uintptr_t userData) noexcept;
void UpdateSimState() noexcept;
void ProbeGlobalDll() noexcept;
void MuteSounds() noexcept;
void UnmuteSounds() noexcept;

// Test seam.
void ResetSimState() noexcept;
