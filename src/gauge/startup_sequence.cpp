// The start-up sequence: the reading prelude and the start-up block.
#include "audio/gauge_sound.h"
#include "gauge/module_state.h"
#include "platform/paths.h"
#include "simlink/host_version.h"

void RunReadingPrelude() noexcept {
  frame.modulePath.Clear();
  ModuleFileName(frame.moduleInstance, frame.modulePath.Buffer(), static_cast<uint32_t>(cPathText::Size()));
}

void RunStartupBlock() noexcept {
  stateVars.simIsPaused.Register(kVarSimIsPaused);
  stateVars.soundIsOn.Register(kVarSoundIsOn);
  stateVars.oldVolumeControl.Register(kVarOldVolumeControl);
  stateVars.soundIsMuted.Register(kVarSoundIsMuted);
  stateVars.userMutedSounds.Register(kVarUserMutedSounds);
  stateVars.voiceAvailable.Register(kVarVoiceAvailable);
  frame.moduleFolder.Set(frame.modulePath.c_str());
  RemoveFileSpec(frame.moduleFolder.Buffer());
  frame.simulatorFolder.Set(hostVersion.hostExecutablePath.c_str());
  RemoveFileSpec(frame.simulatorFolder.Buffer());
  CaptureModulePath();
  frame.lastResult = gaugeSound.StartAudio();
  if (frame.lastResult != 0) return;
  frame.startupState = StartupRunning;
  stateVars.voiceAvailable.Write(gaugeSound.IsVoiceDeviceAvailable() ? 1.0 : 0.0);
}
