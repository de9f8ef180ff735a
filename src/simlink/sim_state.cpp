// Simulator state tracking: key events, the GLOBAL.DLL probe, pause detection and the mute gating.
#include "simlink/sim_state.h"

#include <cstring>

#include "hostlink/module_state.h"

namespace {

// Offsets into the record the host library exports as "Linkage".
constexpr size_t kGlobalTimeOfDayOffset = 4446;
constexpr size_t kGlobalSoundOffset = 2848;

// 32-bit arithmetic as the host's machine does it: a toggle of any value wraps, never overflows.
int32_t ToggledSound(int32_t value) noexcept {
  return static_cast<int32_t>(1u - static_cast<uint32_t>(value));
}

void DetectPause() noexcept {
  auto read = HostEntry(&cHostFunctionTable::HostReadVariable);
  if (read == nullptr) return;
  read(&simState.pauseProbe);
  double value = simState.pauseProbe.value;
  // A variable that stops changing means a paused simulation; NaN never equals and runs on.
  simState.simPaused = value == simState.lastPauseProbeValue ? 1 : 0;
  simState.lastPauseProbeValue = value;
}

}  // namespace

int32_t KZO_CDECL OnHostKeyEvent(uint32_t keyEvent, uint32_t parameter, uintptr_t) noexcept {
  switch (keyEvent) {
    case kKeyEventSoundToggle:
      simState.simSoundOn = ToggledSound(simState.simSoundOn);
      break;
    case kKeyEventSoundSet:
      simState.simSoundOn = static_cast<int32_t>(parameter);
      break;
    case kKeyEventSoundOn:
      simState.simSoundOn = 1;
      break;
    case kKeyEventSoundOff:
      simState.simSoundOn = 0;
      break;
    default:
      return 0;
  }
  stateVars.soundIsOn.Write(static_cast<double>(simState.simSoundOn));
  return 0;
}

bool StartKeyEvents() noexcept {
  if (simState.simLinkActive != 0 || frame.keyHandlerRegistered != 0) return false;
  auto add = HostEntry(&cHostFunctionTable::HostAddKeyHandler);
  if (add == nullptr) return false;
  add(OnHostKeyEvent, 0);
  frame.keyHandlerRegistered = 1;
  return true;
}

void StopKeyEvents() noexcept {
  if (frame.keyHandlerRegistered == 0) return;
  if (auto remove = HostEntry(&cHostFunctionTable::HostRemoveKeyHandler)) remove(OnHostKeyEvent, 0);
  frame.keyHandlerRegistered = 0;
}

void ProbeGlobalDll() noexcept {
  // The host loads the library; the module only finds it.
  if (simState.globalDll == nullptr) {
    simState.globalDll = FindLoadedLibrary("GLOBAL.DLL");
    if (simState.globalDll == nullptr) return;
  }
  const auto* record = static_cast<const unsigned char*>(LibrarySymbol(simState.globalDll, "Linkage"));
  if (record == nullptr) return;
  simState.timeOfDay.SetByName("TimeOfDay", record[kGlobalTimeOfDayOffset]);
  simState.soundStatus.SetByName("FSSoundStatus", record[kGlobalSoundOffset]);
  int32_t sound = 0;
  std::memcpy(&sound, record + kGlobalSoundOffset, sizeof sound);
  simState.simSoundOn = sound;
}

eMuteRequest UpdateSimState() noexcept {
  if (simState.globalDllProbeEnabled != 0) ProbeGlobalDll();
  stateVars.simIsPaused.Write(static_cast<double>(static_cast<uint32_t>(simState.simPaused)));
  stateVars.soundIsOn.Write(static_cast<double>(simState.simSoundOn));
  int32_t silence = simState.simSoundOn == 0 ? 1 : 0;
  // With the link up, simPaused follows the "Pause" events instead.
  if (simState.simLinkActive == 0) DetectPause();
  if (simState.simPaused != 0) silence = 1;
  simState.silenceWanted = silence;

  if (silence != 0) return simState.mutedState != 1 ? eMuteRequest::Mute : eMuteRequest::None;
  if (simState.mutedState != 0 && simState.userMuted == 0) return eMuteRequest::Unmute;
  return eMuteRequest::None;
}

void ResetSimState() noexcept { simState = cSimState{}; }
