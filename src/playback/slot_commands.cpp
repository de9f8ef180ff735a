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
[[gnu::cold]] void ReportSlotError(const cSoundSlot& slot, int32_t result) noexcept {
  ReportSlotAudioError(result, slot.soundFile->c_str(), slot.lastCommand);
}

void ReportCurrentSlotError() noexcept {
  if (slotTable.slots != nullptr && frame.currentSlot >= 0 && frame.currentSlot <= slotTable.maxSounds) {
    ReportSlotError(slotTable.slots[frame.currentSlot], frame.lastResult);
  } else {
    ReportSlotAudioError(frame.lastResult, "", 0);
  }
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

// After a volume, pan or query step gave a non-zero result: the slot goes into its error state
// and gives its sound back; its command variable shows the error from the next update.
void CheckResult(cSoundSlot& slot, int32_t result) noexcept {
  if (result == 0) return;
  ReportSlotError(slot, result);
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

// The command's steps carry their running result in `result`: each step's answer replaces the
// one before, and the command's result is the last one (0 when no step gave one).
bool EnsureLoaded(cSoundSlot& slot, int32_t& result) noexcept {
  // A start-up that replaced the device took the sound's buffer: the slot loads it anew, on the
  // device it had.
  if (slot.loaded == 1 && slot.sound != nullptr && slot.sound->loaded == 0) {
    const int32_t deviceChoice = slot.sound->deviceIndex;
    ReleaseSlotSound(slot);
    slot.loaded = 0;
    result = LoadSlotSound(slot, deviceChoice);
  } else if (slot.loaded == 0) {
    result = LoadSlotSound(slot, 0);
  }
  return slot.loaded == 1;
}

// Returns the play status it read last.
int32_t StartReport(cSoundSlot& slot, int32_t status, int32_t command) noexcept {
  slot.playing = 1;
  slot.status = status;
  int32_t result = SoundGetVolume(slot.sound, &playback.lastVolume);
  CheckResult(slot, result);
  config.volumePlayed.Write(VolumeForVariables(playback.lastVolume));
  result = SoundGetPan(slot.sound, &playback.lastPan);
  CheckResult(slot, result);
  if (command != PlayLoop) config.panPlayed.Resolve();
  config.panPlayed.Write(static_cast<double>(playback.lastPan));
  result = SoundGetPlayStatus(slot.sound);
  config.loopPlayed.Write(result == kPlayStatusLooping ? 1.0 : 0.0);
  return result;
}

// Starts the sound, once for status 1 and looping for 2: then the start report, whose last read
// (the play status) is the result; or, refused, the play failure with its message.
int32_t PlayAndReport(cSoundSlot& slot, int32_t status, int32_t command, const char* failFormat) noexcept {
  const int32_t played = SoundPlay(slot.sound, status == kStatusLooping ? 1 : 0);
  if (played == 0) {
    FailPlay(slot, failFormat);
    return played;
  }
  return StartReport(slot, status, command);
}

// The part that 1, 7 and 8 share while the sound plays or has just ended, given what IsPlaying
// answered. Returns true when the command is done.
bool FollowSinglePlay(cSoundSlot& slot, int32_t isPlaying) noexcept {
  if (isPlaying != 0) {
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

int32_t DoStopSound(cSoundSlot& slot) noexcept {
  if (slot.loaded != 1) return 0;
  SoundStop(slot.sound, 1);
  slot.playing = 0;
  slot.status = kStatusIdle;
  return 0;
}

int32_t DoPlayOnce(cSoundSlot& slot) noexcept {
  int32_t result = 0;
  if (!EnsureLoaded(slot, result)) return result;
  result = SoundIsPlaying(slot.sound);
  if (FollowSinglePlay(slot, result)) return result;
  return PlayAndReport(slot, kStatusOnce, PlayOnce, "Play Sound Failed\n%s");
}

int32_t DoPlayLoop(cSoundSlot& slot) noexcept {
  int32_t result = 0;
  if (!EnsureLoaded(slot, result)) return result;
  result = SoundIsPlaying(slot.sound);
  if (result != 0) {
    if (slot.playing == 0) slot.playing = 1;
    return result;
  }
  if (slot.playing == 1) {
    // The command stays 2, so the next update starts the loop again.
    slot.playing = 0;
    slot.status = kStatusIdle;
    return result;
  }
  return PlayAndReport(slot, kStatusLooping, PlayLoop, "PL - Play Sound Failed\n%s");
}

void WriteStatus(cSoundSlot& slot) noexcept { slot.commandVar.Write(static_cast<double>(slot.status)); }

int32_t DoApplyVolumeIn(cSoundSlot& slot) noexcept {
  int32_t result = 0;
  if (!EnsureLoaded(slot, result)) return result;
  result = ApplyInputVolume(slot, config.volumeVarIn.Read());
  CheckResult(slot, result);
  WriteStatus(slot);
  return result;
}

int32_t DoReportVolumeOut(cSoundSlot& slot) noexcept {
  int32_t result = 0;
  if (!EnsureLoaded(slot, result)) return result;
  result = SoundGetVolume(slot.sound, &playback.lastVolume);
  CheckResult(slot, result);
  config.volumeVarOut.Write(VolumeForVariables(playback.lastVolume));
  WriteStatus(slot);
  return result;
}

int32_t DoApplyPanIn(cSoundSlot& slot) noexcept {
  int32_t result = 0;
  if (!EnsureLoaded(slot, result)) return result;
  result = ApplyInputPan(slot, config.panVarIn.Read());
  CheckResult(slot, result);
  WriteStatus(slot);
  return result;
}

int32_t DoReportPanOut(cSoundSlot& slot) noexcept {
  int32_t result = 0;
  if (!EnsureLoaded(slot, result)) return result;
  result = SoundGetPan(slot.sound, &playback.lastPan);
  CheckResult(slot, result);
  config.panVarOut.Write(static_cast<double>(playback.lastPan));
  WriteStatus(slot);
  return result;
}

// Commands 7 and 8 use the input values held since the last read (by a command 3 or 5 of any
// slot, or at configuration load), not the variables' current contents.
int32_t DoPlayOnceWithInputs(cSoundSlot& slot) noexcept {
  int32_t result = 0;
  if (!EnsureLoaded(slot, result)) return result;
  result = SoundIsPlaying(slot.sound);
  if (FollowSinglePlay(slot, result)) return result;
  result = ApplyInputPan(slot, config.panVarIn.value);
  CheckResult(slot, result);
  result = ApplyInputVolume(slot, config.volumeVarIn.value);
  CheckResult(slot, result);
  return PlayAndReport(slot, kStatusOnce, PlayOnceWithInputs, "PB7 - Play Sound Failed\n%s");
}

int32_t DoPlayLoopWithInputs(cSoundSlot& slot) noexcept {
  int32_t result = 0;
  if (!EnsureLoaded(slot, result)) return result;
  result = SoundIsPlaying(slot.sound);
  if (result != 0) {
    if (slot.playing == 0) slot.playing = 1;
    if (slot.playing == 1 && slot.status == kStatusLooping) slot.commandVar.Write(2.0);
    return result;
  }
  if (slot.playing == 1) {
    slot.playing = 0;
    slot.status = kStatusIdle;
    slot.commandVar.Write(0.0);
    return result;
  }
  result = ApplyInputPan(slot, config.panVarIn.value);
  CheckResult(slot, result);
  result = ApplyInputVolume(slot, config.volumeVarIn.value);
  if (result != 0) {
    ReportSlotError(slot, result);
    cMessageText text;
    text.Format("PB8 - Set Volume Failed\n%s\nDX Error %d\n%s", slot.soundFile->c_str(), static_cast<int>(result),
                hostVersion.systemErrorText.c_str());
    ShowModuleWarning(text.c_str());
    slot.failed = 1;
    ReleaseSlotSound(slot);
  }
  result = PlayAndReport(slot, kStatusLooping, PlayLoopWithInputs, "PB8 - Play Sound Failed\n%s");
  // With the status read as 5 the variable keeps 8 for this update; the next update writes 2.
  if (result == 1 && slot.playing == 1 && slot.status == kStatusLooping) slot.commandVar.Write(2.0);
  return result;
}

int32_t DoReportLoopOut(cSoundSlot& slot) noexcept {
  if (slot.loaded == 0) {
    slot.commandVar.Write(-1.0);
    return 0;
  }
  int32_t result = SoundGetPlayStatus(slot.sound);
  config.loopOut.Write(result == kPlayStatusLooping ? 1.0 : 0.0);
  WriteStatus(slot);
  return result;
}

int32_t DoReset(cSoundSlot& slot) noexcept {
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
  return 0;
}

// A slot already loaded is not loaded again: its sound stays on the device of its first load.
int32_t DoLoad(cSoundSlot& slot, int32_t deviceChoice) noexcept {
  int32_t result = slot.loaded == 0 ? LoadSlotSound(slot, deviceChoice) : 0;
  if (gaugeSound.IsLiveSound(slot.sound) != 0) {
    slot.playing = 0;
    slot.failed = 0;
    slot.commandVar.Write(0.0);
  }
  return result;
}

int32_t RunCommand(cSoundSlot& slot) noexcept {
  switch (slot.lastCommand) {
    case StopSound: return DoStopSound(slot);
    case PlayOnce: return DoPlayOnce(slot);
    case PlayLoop: return DoPlayLoop(slot);
    case ApplyVolumeIn: return DoApplyVolumeIn(slot);
    case ReportVolumeOut: return DoReportVolumeOut(slot);
    case ApplyPanIn: return DoApplyPanIn(slot);
    case ReportPanOut: return DoReportPanOut(slot);
    case PlayOnceWithInputs: return DoPlayOnceWithInputs(slot);
    case PlayLoopWithInputs: return DoPlayLoopWithInputs(slot);
    case ReportLoopOut: return DoReportLoopOut(slot);
    case Reset: return DoReset(slot);
    case LoadVoice: return DoLoad(slot, 1);
    case LoadPrimary: return DoLoad(slot, 0);
    default: return 0;  // no command: nothing done, nothing written
  }
}

}  // namespace

void ProcessSlots() noexcept {
  if (slotTable.slots == nullptr) return;
  gaugeSound.BeginUpdate();
  for (int32_t index = 0; index < slotTable.maxSounds; ++index) {
    // The slot and its step's result stay readable module-wide for the audio report.
    frame.currentSlot = index;
    cSoundSlot& slot = slotTable.slots[index];
    // Beyond the 32-bit range the truncation gives the smallest integer, which is no command.
    slot.lastCommand = TruncateToInt32(slot.commandVar.Read());
    if (slot.failed == 1 && slot.lastCommand != Reset) {
      frame.lastResult = 0;
      WriteErrorValue(slot);
      continue;
    }
    // Most slots sit at command 0 most of the time: that one is taken before the dispatch.
    frame.lastResult = slot.lastCommand == StopSound ? DoStopSound(slot) : RunCommand(slot);
    // A slot without control variables (most of them) has nothing to follow.
    if (slot.volumeVar != nullptr || slot.panVar != nullptr || slot.frequencyVar != nullptr) FollowControlVariables(slot);
  }
}

int32_t LoadSlotSound(cSoundSlot& slot, int32_t deviceChoice) noexcept {
  slot.sound = gaugeSound.LoadSound(slot.soundFile->c_str(), deviceChoice);
  if (slot.sound == nullptr || gaugeSound.IsLiveSound(slot.sound) == 0) {
    slot.failed = 1;
    slot.loaded = 0;
    slot.sound = nullptr;
    WriteErrorValue(slot);
    ShowSlotMessage("LSF - Load Sound File Failed\n%s", slot);
    return 0;
  }
  slot.loaded = 1;
  slot.failed = 0;
  slot.playing = 0;
  // While all sounds are muted a new sound starts silent; the unmute brings it to its volume.
  int32_t result;
  if (simState.mutedState == 1) {
    result = SoundSetVolume(slot.sound, DSBVOLUME_MIN);
    if (result == 0) result = SoundSetStoredVolume(slot.sound, slot.volume);
  } else {
    result = SoundSetVolume(slot.sound, slot.volume);
  }
  if (result != 0) {
    // The sound stays with the slot, so the command that asked for the load goes on with it.
    ReportSlotError(slot, result);
    slot.failed = 1;
    WriteErrorValue(slot);
    return result;
  }
  SoundGetFrequency(slot.sound, &slot.frequency);
  if (slot.frequencyVar != nullptr) slot.frequencyVar->Write(static_cast<double>(slot.frequency));
  return result;
}

void ResetPlaybackState() noexcept { playback = cPlaybackState{}; }
