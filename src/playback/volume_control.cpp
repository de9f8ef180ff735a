// Volume, pan and frequency control: the two input steps and the per-slot follow-up.
#include "playback/volume_control.h"

#include <algorithm>

#include "audio/gauge_sound.h"
#include "config/sound_slot_table.h"
#include "hostlink/module_state.h"
#include "playback/slot_commands.h"
#include "playback/sound_calls.h"

int32_t ApplyInputVolume(cSoundSlot& slot, double value) noexcept {
  int32_t volume;
  if (frame.oldVolumeControl == 1) {
    volume = std::clamp(PercentToVolume(value), DSBVOLUME_MIN, DSBVOLUME_MAX);
  } else {
    volume = std::clamp(TruncateToInt32(value), DSBVOLUME_MIN, DSBVOLUME_MAX);
    playback.lastVolume = volume;
  }
  int32_t result = SoundSetVolume(slot.sound, volume);
  slot.volume = volume;
  return result;
}

int32_t ApplyInputPan(cSoundSlot& slot, double value) noexcept {
  int32_t pan = std::clamp(TruncateToInt32(value), DSBPAN_LEFT, DSBPAN_RIGHT);
  playback.lastPan = pan;
  slot.pan = pan;
  return SoundSetPan(slot.sound, pan);
}

void FollowControlVariables(cSoundSlot& slot) noexcept {
  if (slot.frequencyVar != nullptr) {
    double value = slot.frequencyVar->Read();
    if (slot.sound != nullptr) {
      // The low 32 bits of the 64-bit truncation: -1 reads as 4294967295.
      uint32_t frequency = static_cast<uint32_t>(static_cast<uint64_t>(TruncateToInt64(value)));
      // A change the device refused stays pending: the field keeps the value it last took.
      if (frequency != slot.frequency && slot.sound->FollowFrequency(frequency) >= 0) slot.frequency = frequency;
    }
  }

  if (slot.panVar != nullptr) {
    double value = slot.panVar->Read();
    if (slot.sound != nullptr) {
      int32_t pan = TruncateToInt32(value);
      if (pan != slot.pan && slot.sound->FollowPan(pan) >= 0) slot.pan = pan;
    }
  }

  // The volume rests while the simulator's sound is off or the simulation is paused: all sounds
  // are muted then, and the first update after it applies any difference.
  if (slot.volumeVar != nullptr && simState.simSoundOn != 0 && simState.simPaused == 0) {
    double value = slot.volumeVar->Read();
    if (slot.sound != nullptr) {
      int32_t volume = frame.oldVolumeControl == 1 ? PercentToVolume(value) : TruncateToInt32(value);
      if (volume != slot.volume && slot.sound->FollowVolume(volume) >= 0) slot.volume = volume;
    }
  }
}
