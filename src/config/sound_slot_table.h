// The sound slot table: one cSoundSlot per configured sound, then the global-commands slot.
#pragma once

#include <cstdint>

#include "common/fixed_text.h"
#include "config/config_rules.h"  // SlotNumberText
#include "hostlink/named_var.h"

class cSound;

// A slot's per-update data, together: so that an update of 1000 slots walks a few cache lines a
// slot. Its texts (the sound file's path, the variables' names) are apart, in cSlotTexts.
struct cSoundSlot {
  int32_t loaded;
  int32_t playing;
  int32_t lastCommand;
  int32_t status;
  int32_t failed;
  int32_t volume;
  int32_t pan;
  uint32_t frequency;
  cNamedVarRef commandVar;  // its name is texts.commandName
  // The control variables: null, or the slot's own binding below.
  cNamedVarRef* volumeVar;
  cNamedVarRef* panVar;
  cNamedVarRef* frequencyVar;
  cSound* sound;
  cPathText* soundFile;     // texts.soundFile
  cNamedVarRef volumeBinding;     // name: texts.volumeName
  cNamedVarRef panBinding;        // name: texts.panName
  cNamedVarRef frequencyBinding;  // name: texts.frequencyName
};
static_assert(sizeof(cSoundSlot) <= 192, "the per-update data of a slot stays within three cache lines");

struct cSlotTexts {
  cPathText soundFile;
  cPathText commandName;
  cPathText volumeName;
  cPathText panName;
  cPathText frequencyName;
};

// The table (null while there is none) and MaxSounds; slots[maxSounds] is the global-commands
// slot. texts[i] holds the texts of slots[i].
struct cSlotTableState {
  cSoundSlot* slots = nullptr;
  cSlotTexts* texts = nullptr;
  int32_t maxSounds = 0;
};
extern cSlotTableState slotTable;

// Points each of count slots at its texts (a table made by hand, as the tests do).
void BindSlotTexts(cSoundSlot* slots, cSlotTexts* texts, int32_t count) noexcept;

// Builds the table from the configuration file (highest index first) and releases the reading of
// the file that ReadConfiguration began; without memory for the table
// shows "No Memory Allocation" and disables the module's sounds for the run (startupState 2).
void BuildSlotTable() noexcept;
// Deletes the table (module deinit).
void ReleaseSlotTable() noexcept;

// Test seam: the next allocation of the table fails as if there were no memory.
void FailNextSlotTableAllocation() noexcept;
