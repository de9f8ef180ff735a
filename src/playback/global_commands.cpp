// Global commands: stop every sound, the user's mute and its lifting, through one variable.
#include "playback/global_commands.h"

#include "audio/gauge_sound.h"
#include "config/sound_slot_table.h"
#include "hostlink/module_state.h"
#include "playback/sound_calls.h"

namespace {

void StopEverySlot() noexcept {
  for (int32_t index = 0; index < slotTable.maxSounds; ++index) {
    frame.currentSlot = index;
    cSoundSlot& slot = slotTable.slots[index];
    if (slot.sound != nullptr && gaugeSound.IsLiveSound(slot.sound) != 0) {
      SoundStop(slot.sound, 1);
      slot.playing = 0;
      // 0 in the command variable: the next update stops the slot as a command 0, so a
      // looping slot does not start again by itself.
      slot.commandVar.Write(0.0);
    } else {
      slot.sound = nullptr;
      slot.loaded = 0;
    }
  }
}

}  // namespace

void ProcessGlobalCommands() noexcept {
  if (slotTable.slots == nullptr) return;
  cNamedVarRef& command = slotTable.slots[slotTable.maxSounds].commandVar;
  // Compared exactly, unlike the slot commands: 1.5 is no command.
  double value = command.Read();
  if (value == static_cast<double>(StopAllSounds)) {
    StopEverySlot();
    command.Write(0.0);
  } else if (value == static_cast<double>(UserMute)) {
    MuteSounds();
    command.Write(0.0);
    simState.userMuted = 1;
    stateVars.userMutedSounds.Write(1.0);
  } else if (value == static_cast<double>(UserUnmute)) {
    UnmuteSounds();
    command.Write(0.0);
    simState.userMuted = 0;
    stateVars.userMutedSounds.Write(0.0);
  }
}
