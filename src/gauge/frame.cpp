// The gauge frame: module life cycle, service callback, start-up timer and the per-update driver.
#include "audio/gauge_sound.h"
#include "common/numbers.h"
#include "config/configuration.h"
#include "config/sound_slot_table.h"
#include "gauge/module_state.h"
#include "platform/dialogs.h"
#include "platform/timers.h"
#include "playback/global_commands.h"
#include "playback/slot_commands.h"
#include "simlink/host_version.h"
#include "simlink/sim_state.h"
#include "simlink/simconnect_link.h"

namespace {
void RunUpdate(cGaugeHeader* gauge) noexcept;
void StopStartupTimer() noexcept;
void ShutdownFrame() noexcept;
}

void BindStateVariables() noexcept {
  stateVars.simIsPaused.Bind(kVarSimIsPaused);
  stateVars.soundIsOn.Bind(kVarSoundIsOn);
  stateVars.oldVolumeControl.Bind(kVarOldVolumeControl);
  stateVars.soundIsMuted.Bind(kVarSoundIsMuted);
  stateVars.userMutedSounds.Bind(kVarUserMutedSounds);
  stateVars.voiceAvailable.Bind(kVarVoiceAvailable);
}

void ApplyMuteRequest(eMuteRequest request) noexcept {
  if (request == eMuteRequest::Mute) MuteSounds();
  if (request == eMuteRequest::Unmute) UnmuteSounds();
}

void KZO_STDCALL ModuleInit() noexcept {
  ProbeHostVersion();
  frame.startupTimerId = StartThreadTimer(55, StartupTimerProc);
}

void KZO_STDCALL ModuleDeinit() noexcept {
  StopStartupTimer();
  // Each subsystem shuts its own part down; then the frame's texts and flags.
  ShutdownSimLink();
  gaugeSound.ShutdownAudio();
  ShutdownConfiguration();
  ShutdownFrame();
}

namespace {

void StopStartupTimer() noexcept {
  if (frame.startupTimerId == 0) return;
  StopThreadTimer(frame.startupTimerId);
  frame.startupTimerId = 0;
}

// The frame's texts and start-up flags as a new load has them, so the next init starts afresh.
void ShutdownFrame() noexcept {
  frame.modulePath.Clear();
  frame.moduleFolder.Clear();
  frame.simulatorFolder.Clear();
  frame.configPath.Clear();
  frame.configLocated = 0;
  frame.startupState = StartupNotStarted;
  frame.parameterTaken = 0;
  BindStateVariables();
  frame.versionProbePending = 1;
}

}  // namespace

void KZO_STDCALL GaugeCallback(cGaugeHeader* gauge, int32_t service, uintptr_t) noexcept {
  switch (service) {
    case ServiceAfterQuery:
      stateVars.soundIsOn.Resolve();
      stateVars.oldVolumeControl.Resolve();
      stateVars.simIsPaused.Resolve();
      stateVars.userMutedSounds.Resolve();
      stateVars.viewSystemStatus.Resolve();
      stateVars.viewSystemMessages.Resolve();
      break;
    case ServiceAfterInitialise:
      BindStateVariables();
      break;
    case ServiceBeforeUpdate:
      StopStartupTimer();
      if (gauge != nullptr) UpdateGauge(gauge);
      break;
    case ServiceBeforeDraw:
      if (frame.drawCount < 4) ++frame.drawCount;
      if (gauge != nullptr && gauge->parameterString != nullptr && gauge->parameterString[0] != '\0') frame.drawCount = 5;
      break;
    case ServiceWindowConnected:
      stateVars.viewSystemMessages.Register(kVarViewSystemMessages);
      stateVars.viewSystemMessages.Write(0.0);
      frame.drawCount = 0;
      break;
    case ServiceDisconnected:
      frame.drawCount = 0;
      break;
    default:
      break;
  }
}

void KZO_STDCALL StartupTimerProc(void*, uint32_t, uintptr_t, uint32_t) noexcept {
  cGaugeHeader* gauge = rootElement.gauge;
  if (frame.timerMessageShown == 0 && gauge != nullptr && gauge->parameterString != nullptr) {
    // Counted before it is shown: the box's message loop can deliver the next tick.
    ++frame.timerMessageShown;
    ShowMessageBox(frame.modulePath.c_str(), gauge->parameterString, eBoxIcon::None);
  }
  if (gauge != nullptr) UpdateGauge(gauge);
}

void UpdateGauge(cGaugeHeader* gauge) noexcept {
  // A modal message box shown by an update runs a message loop that can deliver a start-up timer
  // tick; that tick must not run a second update inside the first.
  if (frame.updateRunning != 0) return;
  frame.updateRunning = 1;
  RunUpdate(gauge);
  frame.updateRunning = 0;
}

namespace {

void RunUpdate(cGaugeHeader* gauge) noexcept {
  frame.oldVolumeControl = TruncateToInt32(stateVars.oldVolumeControl.Read()) != 0 ? 1 : 0;
  if (frame.versionProbePending != 0) ProbeHostVersion();
  if (frame.startupState == StartupNotStarted && frame.configLocated == 1) RunStartupBlock();
  if (frame.configLocated == 0 && gauge != nullptr) {
    LocateConfiguration(gauge);
    if (frame.configLocated == 0) return;
    RunReadingPrelude();
    ReadConfiguration();
    BuildSlotTable();
  }
  if (slotTable.slots != nullptr && frame.startupState != StartupNotStarted) {
    ProcessSlots();
    ProcessGlobalCommands();
    ApplyMuteRequest(UpdateSimState());
  }
}

}  // namespace

void ResetFrameState() noexcept {
  frame = cFrameState{.moduleInstance = frame.moduleInstance};
  stateVars = cStateVars{};
}
