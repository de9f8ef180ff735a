// The start-up sequence: the reading prelude and the start-up block, and the choice between the
// SimConnect link and the host's key events by host version.
#include "audio/gauge_sound.h"
#include "gauge/module_state.h"
#include "platform/modules.h"
#include "simlink/host_version.h"
#include "simlink/sim_state.h"
#include "simlink/simconnect_link.h"

namespace {

constexpr uint16_t kGlobalDllHostMajor = 9;
constexpr uint16_t kFirstLinkHostMajor = 10;

// The link's variables around one attempt to bring the link up.
void TrySimLink() noexcept {
  stateVars.simConnected.Register(kVarSimConnected);
  if (simState.simLinkActive == 0) simState.simLinkActive = StartSimLink(ApplyMuteRequest);
  stateVars.simConnected.Resolve();
  stateVars.simConnected.Write(simState.simLinkActive != 0 ? 1.0 : 0.0);
  stateVars.viewSystemStatus.Register(kVarViewSystemStatus);
  stateVars.viewSystemMessages.Register(kVarViewSystemMessages);
}

// On the version-9 host: keep the host process's module and read its library at every update.
void EnableGlobalDllProbe() noexcept {
  simState.hostProcessModule = HostProcessModule();
  simState.globalDllProbeEnabled = 1;
}

void SendSoundOnKeyEvent() noexcept {
  if (auto send = HostEntry(&cHostFunctionTable::HostSendKeyEvent)) send(kKeyEventSoundOn, 0);
}

}  // namespace

void RunReadingPrelude() noexcept {
  uint16_t major = hostVersion.hostMajorVersion;
  if (major == kFirstLinkHostMajor || major < kGlobalDllHostMajor) TrySimLink();
  if (major == kGlobalDllHostMajor) EnableGlobalDllProbe();
  if (StartKeyEvents()) SendSoundOnKeyEvent();
  frame.modulePath.Clear();
  ModuleFileName(frame.moduleInstance, frame.modulePath.Buffer(), static_cast<uint32_t>(cPathText::Size()));
}

void RunStartupBlock() noexcept {
  uint16_t major = hostVersion.hostMajorVersion;
  if (major != kGlobalDllHostMajor) TrySimLink();
  if (major == kGlobalDllHostMajor) EnableGlobalDllProbe();
  StartKeyEvents();  // no key event yet: it follows the audio start

  stateVars.simIsPaused.Register(kVarSimIsPaused);
  stateVars.soundIsOn.Register(kVarSoundIsOn);
  stateVars.oldVolumeControl.Register(kVarOldVolumeControl);
  stateVars.soundIsMuted.Register(kVarSoundIsMuted);
  stateVars.userMutedSounds.Register(kVarUserMutedSounds);
  stateVars.voiceAvailable.Register(kVarVoiceAvailable);
  DeriveModuleFolders();

  frame.lastResult = gaugeSound.StartAudio();
  if (frame.lastResult != 0) return;  // the whole block runs again at the next update
  frame.startupState = StartupRunning;
  if (frame.keyHandlerRegistered != 0) SendSoundOnKeyEvent();
  if (simState.simLinkActive == 1) {
    stateVars.viewSystemStatus.Resolve();
    stateVars.viewSystemMessages.Resolve();
    stateVars.simConnected.Resolve();
    stateVars.simConnected.Write(1.0);
  }
  stateVars.voiceAvailable.Write(gaugeSound.IsVoiceDeviceAvailable() != 0 ? 1.0 : 0.0);
}
