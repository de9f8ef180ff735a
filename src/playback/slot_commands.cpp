// The slot command processor: carries out each sound slot's command and writes the answer back.
#include "playback/slot_commands.h"

#include "audio/audio_report.h"
#include "audio/gauge_sound.h"
#include "common/fixed_text.h"
#include "common/numbers.h"
#include "config/configuration.h"
#include "config/sound_slot_table.h"
#include "hostlink/module_state.h"
#include "playback/sound_calls.h"
#include "playback/volume_control.h"

cPlaybackState playback;

// Cold: kept out of the slot loop it is called from on error paths only.
[[gnu::cold]] void ReportCurrentSlotError() noexcept {
  const char* soundFile = "";
  int32_t lastCommand = 0;
  if (slotTable.slots != nullptr && frame.currentSlot >= 0 && frame.currentSlot <= slotTable.maxSounds) {
    const cSoundSlot& slot = slotTable.slots[frame.currentSlot];
    soundFile = slot.soundFile->c_str();
    lastCommand = slot.lastCommand;
  }
  ReportSlotAudioError(frame.lastResult, soundFile, lastCommand);
}

namespace {

constexpr int32_t kStatusIdle = 0;
constexpr int32_t kStatusOnce = 1;
constexpr int32_t kStatusLooping = 2;
constexpr int32_t kPlayStatusLooping = 5;  // DSBSTATUS_PLAYING | DSBSTATUS_LOOPING

void WriteErrorValue(cSoundSlot& slot) noexcept { slot.commandVar.Write(static_cast<double>(config.errorFlag)); }

void ShowSlotMessage(const char* format, const cSoundSlot& slot) noexcept {
  cMessageText text;
  text.Format(format, slot.soundFile->c_str());
  ShowModuleWarning(text.c_str());
}

double VolumeForVariables(int32_t volume) noexcept {
  return frame.oldVolumeControl == 1 ? VolumeToPercent(volume) : static_cast<double>(volume);
}

void ReleaseSlotSound(cSoundSlot& slot) noexcept {
  gaugeSound.ReleaseSound(slot.sound);
  slot.sound = nullptr;
}

// After a volume, pan or query step gave a non-zero lastResult: the slot goes into its error
// state and gives its sound back; its command variable shows the error from the next update.
void FailSlot(cSoundSlot& slot) noexcept {
  ReportCurrentSlotError();
  slot.failed = 1;
  ReleaseSlotSound(slot);
}

// A play that the sound refused: message, error state, error value at once, sound given back.
// Sounds whose lost buffers failed with the one a restore gave up on share that one's message.
void FailPlay(cSoundSlot& slot, const char* format) noexcept {
  if (gaugeSound.ClaimPlayFailureReport(slot.sound) != 0) ShowSlotMessage(format, slot);
  slot.failed = 1;
  WriteErrorValue(slot);
  ReleaseSlotSound(slot);
}

bool EnsureLoaded(cSoundSlot& slot) noexcept {
  // A start-up that replaced the device took the sound's buffer: the slot loads it anew, on the
  // device it had.
  if (slot.loaded == 1 && slot.sound != nullptr && slot.sound->loaded == 0) {
    const int32_t deviceChoice = slot.sound->deviceIndex;
    ReleaseSlotSound(slot);
    slot.loaded = 0;
    LoadSlotSound(deviceChoice);
  } else if (slot.loaded == 0) {
    LoadSlotSound(0);
  }
  return slot.loaded == 1;
}

void CheckResult(cSoundSlot& slot) noexcept {
  if (frame.lastResult != 0) FailSlot(slot);
}

void StartReport(cSoundSlot& slot, int32_t status, int32_t command) noexcept {
  slot.playing = 1;
  slot.status = status;
  frame.lastResult = SoundGetVolume(slot.sound, &playback.lastVolume);
  CheckResult(slot);
  config.volumePlayed.Write(VolumeForVariables(playback.lastVolume));
  frame.lastResult = SoundGetPan(slot.sound, &playback.lastPan);
  CheckResult(slot);
  if (command != PlayLoop) frame.lastResult = config.panPlayed.Resolve();
  config.panPlayed.Write(static_cast<double>(playback.lastPan));
  frame.lastResult = SoundGetPlayStatus(slot.sound);
  config.loopPlayed.Write(frame.lastResult == kPlayStatusLooping ? 1.0 : 0.0);
}

// The part that 1, 7 and 8 share while the sound plays or has just ended. Returns true when the
// command is done.
bool FollowSinglePlay(cSoundSlot& slot) noexcept {
  if (frame.lastResult != 0) {
    if (slot.playing == 0) {
      slot.playing = 1;
    } else if (slot.status == kStatusLooping) {
      slot.commandVar.Write(2.0);
    }
    return true;
  }
  if (slot.playing == 1) {
    slot.playing = 0;
    slot.status = kStatusIdle;
    slot.commandVar.Write(0.0);
    return true;
  }
  return false;
}

void DoStopSound(cSoundSlot& slot) noexcept {
  if (slot.loaded != 1) return;
  SoundStop(slot.sound, 1);
  slot.playing = 0;
  slot.status = kStatusIdle;
}

void DoPlayOnce(cSoundSlot& slot) noexcept {
  if (!EnsureLoaded(slot)) return;
  frame.lastResult = SoundIsPlaying(slot.sound);
  if (FollowSinglePlay(slot)) return;
  frame.lastResult = SoundPlay(slot.sound, 0);
  if (frame.lastResult == 0) {
    FailPlay(slot, "Play Sound Failed\n%s");
    return;
  }
  StartReport(slot, kStatusOnce, PlayOnce);
}

void DoPlayLoop(cSoundSlot& slot) noexcept {
  if (!EnsureLoaded(slot)) return;
  frame.lastResult = SoundIsPlaying(slot.sound);
  if (frame.lastResult != 0) {
    if (slot.playing == 0) slot.playing = 1;
    return;
  }
  if (slot.playing == 1) {
    // The command stays 2, so the next update starts the loop again.
    slot.playing = 0;
    slot.status = kStatusIdle;
    return;
  }
  frame.lastResult = SoundPlay(slot.sound, 1);
  if (frame.lastResult == 0) {
    FailPlay(slot, "PL - Play Sound Failed\n%s");
    return;
  }
  StartReport(slot, kStatusLooping, PlayLoop);
}

void WriteStatus(cSoundSlot& slot) noexcept { slot.commandVar.Write(static_cast<double>(slot.status)); }

void DoApplyVolumeIn(cSoundSlot& slot) noexcept {
  if (!EnsureLoaded(slot)) return;
  frame.lastResult = ApplyInputVolume(config.volumeVarIn.Read());
  CheckResult(slot);
  WriteStatus(slot);
}

void DoReportVolumeOut(cSoundSlot& slot) noexcept {
  if (!EnsureLoaded(slot)) return;
  frame.lastResult = SoundGetVolume(slot.sound, &playback.lastVolume);
  CheckResult(slot);
  config.volumeVarOut.Write(VolumeForVariables(playback.lastVolume));
  WriteStatus(slot);
}

void DoApplyPanIn(cSoundSlot& slot) noexcept {
  if (!EnsureLoaded(slot)) return;
  frame.lastResult = ApplyInputPan(config.panVarIn.Read());
  CheckResult(slot);
  WriteStatus(slot);
}

void DoReportPanOut(cSoundSlot& slot) noexcept {
  if (!EnsureLoaded(slot)) return;
  frame.lastResult = SoundGetPan(slot.sound, &playback.lastPan);
  CheckResult(slot);
  config.panVarOut.Write(static_cast<double>(playback.lastPan));
  WriteStatus(slot);
}

// Commands 7 and 8 use the input values held since the last read (by a command 3 or 5 of any
// slot, or at configuration load), not the variables' current contents.
void DoPlayOnceWithInputs(cSoundSlot& slot) noexcept {
  if (!EnsureLoaded(slot)) return;
  frame.lastResult = SoundIsPlaying(slot.sound);
  if (FollowSinglePlay(slot)) return;
  frame.lastResult = ApplyInputPan(config.panVarIn.value);
  CheckResult(slot);
  frame.lastResult = ApplyInputVolume(config.volumeVarIn.value);
  CheckResult(slot);
  frame.lastResult = SoundPlay(slot.sound, 0);
  if (frame.lastResult == 0) {
    FailPlay(slot, "PB7 - Play Sound Failed\n%s");
    return;
  }
  StartReport(slot, kStatusOnce, PlayOnceWithInputs);
}

void DoPlayLoopWithInputs(cSoundSlot& slot) noexcept {
  if (!EnsureLoaded(slot)) return;
  frame.lastResult = SoundIsPlaying(slot.sound);
  if (frame.lastResult != 0) {
    if (slot.playing == 0) slot.playing = 1;
    if (slot.playing == 1 && slot.status == kStatusLooping) slot.commandVar.Write(2.0);
    return;
  }
  if (slot.playing == 1) {
    slot.playing = 0;
    slot.status = kStatusIdle;
    slot.commandVar.Write(0.0);
    return;
  }
  frame.lastResult = ApplyInputPan(config.panVarIn.value);
  CheckResult(slot);
  frame.lastResult = ApplyInputVolume(config.volumeVarIn.value);
  if (frame.lastResult != 0) {
    ReportCurrentSlotError();
    cMessageText text;
    text.Format("PB8 - Set Volume Failed\n%s\nDX Error %d\n%s", slot.soundFile->c_str(), static_cast<int>(frame.lastResult),
                hostVersion.systemErrorText.c_str());
    ShowModuleWarning(text.c_str());
    slot.failed = 1;
    ReleaseSlotSound(slot);
  }
  frame.lastResult = SoundPlay(slot.sound, 1);
  if (frame.lastResult == 0) {
    FailPlay(slot, "PB8 - Play Sound Failed\n%s");
    return;
  }
  StartReport(slot, kStatusLooping, PlayLoopWithInputs);
  // With the status read as 5 the variable keeps 8 for this update; the next update writes 2.
  if (frame.lastResult == 1 && slot.playing == 1 && slot.status == kStatusLooping) slot.commandVar.Write(2.0);
}

void DoReportLoopOut(cSoundSlot& slot) noexcept {
  if (slot.loaded == 0) {
    slot.commandVar.Write(-1.0);
    return;
  }
  frame.lastResult = SoundGetPlayStatus(slot.sound);
  config.loopOut.Write(frame.lastResult == kPlayStatusLooping ? 1.0 : 0.0);
  WriteStatus(slot);
}

void DoReset(cSoundSlot& slot) noexcept {
  if (gaugeSound.IsLiveSound(slot.sound) != 0) gaugeSound.ReleaseSound(slot.sound);
  // A load that failed (a device busy, a file briefly locked) is tried afresh by the next command.
  if (slot.failed == 1) gaugeSound.ForgetFailedLoad(slot.soundFile->c_str());
  slot.sound = nullptr;
  slot.loaded = 0;
  slot.playing = 0;
  slot.failed = 0;
  slot.pan = 0;
  slot.volume = 0;
  slot.commandVar.Write(0.0);
}

// A slot already loaded is not loaded again: its sound stays on the device of its first load.
void DoLoad(cSoundSlot& slot, int32_t deviceChoice) noexcept {
  if (slot.loaded == 0) LoadSlotSound(deviceChoice);
  if (gaugeSound.IsLiveSound(slot.sound) != 0) {
    slot.playing = 0;
    slot.failed = 0;
    slot.commandVar.Write(0.0);
  }
}

void RunCommand(cSoundSlot& slot) noexcept {
  switch (slot.lastCommand) {
    case StopSound: DoStopSound(slot); break;
    case PlayOnce: DoPlayOnce(slot); break;
    case PlayLoop: DoPlayLoop(slot); break;
    case ApplyVolumeIn: DoApplyVolumeIn(slot); break;
    case ReportVolumeOut: DoReportVolumeOut(slot); break;
    case ApplyPanIn: DoApplyPanIn(slot); break;
    case ReportPanOut: DoReportPanOut(slot); break;
    case PlayOnceWithInputs: DoPlayOnceWithInputs(slot); break;
    case PlayLoopWithInputs: DoPlayLoopWithInputs(slot); break;
    case ReportLoopOut: DoReportLoopOut(slot); break;
    case Reset: DoReset(slot); break;
    case LoadVoice: DoLoad(slot, 1); break;
    case LoadPrimary: DoLoad(slot, 0); break;
    default: break;  // no command: nothing done, nothing written
  }
}

}  // namespace

void ProcessSlots() noexcept {
  if (slotTable.slots == nullptr) return;
  gaugeSound.BeginUpdate();
  for (int32_t index = 0; index < slotTable.maxSounds; ++index) {
    frame.currentSlot = index;
    cSoundSlot& slot = slotTable.slots[index];
    // Beyond the 32-bit range the truncation gives the smallest integer, which is no command.
    slot.lastCommand = TruncateToInt32(slot.commandVar.Read());
    frame.lastResult = 0;
    if (slot.failed == 1 && slot.lastCommand != Reset) {
      WriteErrorValue(slot);
      continue;
    }
    RunCommand(slot);
    // A slot without control variables (most of them) has nothing to follow.
    if (slot.volumeVar != nullptr || slot.panVar != nullptr || slot.frequencyVar != nullptr) FollowControlVariables();
  }
}

void LoadSlotSound(int32_t deviceChoice) noexcept {
  cSoundSlot* current = CurrentSlot();
  if (current == nullptr) return;
  cSoundSlot& slot = *current;
  slot.sound = gaugeSound.LoadSound(slot.soundFile->c_str(), deviceChoice);
  if (slot.sound == nullptr || gaugeSound.IsLiveSound(slot.sound) == 0) {
    slot.failed = 1;
    slot.loaded = 0;
    slot.sound = nullptr;
    WriteErrorValue(slot);
    ShowSlotMessage("LSF - Load Sound File Failed\n%s", slot);
    return;
  }
  slot.loaded = 1;
  slot.failed = 0;
  slot.playing = 0;
  // While all sounds are muted a new sound starts silent; the unmute brings it to its volume.
  if (simState.mutedState == 1) {
    frame.lastResult = SoundSetVolume(slot.sound, DSBVOLUME_MIN);
    if (frame.lastResult == 0) frame.lastResult = SoundSetStoredVolume(slot.sound, slot.volume);
  } else {
    frame.lastResult = SoundSetVolume(slot.sound, slot.volume);
  }
  if (frame.lastResult != 0) {
    // The sound stays with the slot, so the command that asked for the load goes on with it.
    ReportCurrentSlotError();
    slot.failed = 1;
    WriteErrorValue(slot);
    return;
  }
  SoundGetFrequency(slot.sound, &slot.frequency);
  if (slot.frequencyVar != nullptr) slot.frequencyVar->Write(static_cast<double>(slot.frequency));
}

void ResetPlaybackState() noexcept { playback = cPlaybackState{}; }
