// The sound slot table: built once per run from the configuration file, released at the deinit.
#include "config/sound_slot_table.h"

#include <cstring>
#include <new>

#include "common/numbers.h"
#include "config/configuration.h"
#include "hostlink/module_state.h"
#include "platform/paths.h"
#include "platform/profile.h"

cSlotTableState slotTable;

namespace {

bool failNextAllocation = false;

// count slots, every field zero, and their texts: the command variables start with id 0 and an
// empty name. False when there is no memory for either.
bool AllocateSlots(int32_t count, cSoundSlot*& slots, cSlotTexts*& texts) {
  slots = nullptr;
  texts = nullptr;
  if (failNextAllocation) {
    failNextAllocation = false;
    return false;
  }
  slots = new (std::nothrow) cSoundSlot[static_cast<std::size_t>(count)]();
  texts = new (std::nothrow) cSlotTexts[static_cast<std::size_t>(count)]();
  if (slots == nullptr || texts == nullptr) {
    delete[] slots;
    delete[] texts;
    slots = nullptr;
    texts = nullptr;
    return false;
  }
  BindSlotTexts(slots, texts, count);
  for (int32_t i = 0; i < count; ++i) slots[i].commandVar.id = 0;
  return true;
}

// The volume part of a "Sound" value; a percentage switches every volume variable to percentages.
int32_t VolumeFromText(const char* text) {
  const cSlotVolume read = ReadSlotVolume(text);
  if (read.percent) {
    frame.oldVolumeControl = 1;
    stateVars.oldVolumeControl.Write(1.0);
  }
  return read.volume;
}

// A "Sound" value: the file part up to the first comma, resolved against the configuration
// file's folder, then the optional volume part.
void SetSlotSound(cSoundSlot& slot, char* value, const char* number, const cPathText& configFolder) {
  const char* volumeText = SplitSoundValue(value);
  if (!ResolveSoundFile(value, number, configFolder.c_str(), *slot.soundFile)) {
    slot.volume = 0;
    return;
  }
  slot.volume = volumeText != nullptr ? VolumeFromText(volumeText) : 0;
}

// The slot's control variable bound anew (a new binding) and registered under name.
void ReplaceBinding(cNamedVarRef*& binding, cNamedVarRef& storage, const char* name) {
  storage.id = -1;
  storage.value = 0.0;
  binding = &storage;
  binding->Register(name);
}

void BuildSlot(cSoundSlot& slot, int32_t index, const cPathText& configFolder) {
  // "Sound" and "Lvar" followed by the slot's number.
  char soundKey[24] = "Sound";
  char lvarKey[24] = "Lvar";
  char* number = soundKey + 5;
  SlotNumberText(index, number, sizeof soundKey - 5);
  std::memcpy(lvarKey + 4, number, std::strlen(number) + 1);
  char value[kSlotValueSize];

  ReadConfigText(kSectionSounds, soundKey, "", value, sizeof value);
  SetSlotSound(slot, value, number, configFolder);

  ReadConfigText(kSectionLVars, lvarKey, "", value, sizeof value);
  if (value[0] != '\0') {
    slot.commandVar.Bind(value);
  } else {
    cPathText defaultName;
    DefaultCommandName(number, defaultName);
    slot.commandVar.Register(defaultName.c_str());
  }

  ReadConfigText(kSectionVolumeVariables, lvarKey, "", value, sizeof value);
  if (value[0] != '\0') {
    ReplaceBinding(slot.volumeVar, slot.volumeBinding, value);
    // In the volume mode of this moment: a later slot's percentage does not convert it.
    double published = frame.oldVolumeControl != 0 ? VolumeToPercent(slot.volume) : static_cast<double>(slot.volume);
    if (slot.volumeVar != nullptr) slot.volumeVar->Write(published);
  }
  ReadConfigText(kSectionPanVariables, lvarKey, "", value, sizeof value);
  if (value[0] != '\0') ReplaceBinding(slot.panVar, slot.panBinding, value);
  ReadConfigText(kSectionFrequencyVariables, lvarKey, "", value, sizeof value);
  if (value[0] != '\0') ReplaceBinding(slot.frequencyVar, slot.frequencyBinding, value);

  // Whatever a gauge wrote into the command variable before, it starts at 0.
  slot.commandVar.Resolve();
  slot.commandVar.Write(0.0);
  slot.status = 0;
  slot.playing = 0;
  slot.loaded = 0;
  slot.pan = 0;
  slot.failed = 0;
}

}  // namespace

void BuildSlotTable() noexcept {
  ReleaseSlotTable();
  int32_t maxSounds = config.maxSounds;
  if (maxSounds < 0) maxSounds = 0;
  if (maxSounds > kMaxSoundsLimit) maxSounds = kMaxSoundsLimit;
  cSoundSlot* slots = nullptr;
  cSlotTexts* texts = nullptr;
  if (!AllocateSlots(maxSounds + 1, slots, texts)) {
    EndProfileReads();
    ShowModuleWarning("No Memory Allocation\nXML Sounds Disabled");
    frame.startupState = StartupDisabled;
    return;
  }
  slotTable.slots = slots;
  slotTable.texts = texts;
  slotTable.maxSounds = maxSounds;

  cPathText configFolder(frame.configPath.c_str());
  RemoveFileSpec(configFolder.Buffer());
  // From the highest index down: a percentage in a low slot switches the volume mode only after
  // the higher slots' volume variables were written.
  for (int32_t i = maxSounds - 1; i >= 0; --i) BuildSlot(slots[i], i, configFolder);

  char name[kSlotValueSize];
  ReadConfigText(kSectionConfig, "GlobalCommands", kDefaultGlobalCommands, name, sizeof name);
  slots[maxSounds].commandVar.Register(name[0] != '\0' ? name : kDefaultGlobalCommands);
  EndProfileReads();
}

void ReleaseSlotTable() noexcept {
  if (slotTable.slots == nullptr) return;
  delete[] slotTable.slots;
  delete[] slotTable.texts;
  slotTable.slots = nullptr;
  slotTable.texts = nullptr;
  slotTable.maxSounds = 0;
}

void BindSlotTexts(cSoundSlot* slots, cSlotTexts* texts, int32_t count) noexcept {
  for (int32_t i = 0; i < count; ++i) {
    slots[i].commandVar.name = &texts[i].commandName;
    slots[i].soundFile = &texts[i].soundFile;
    slots[i].volumeBinding.name = &texts[i].volumeName;
    slots[i].panBinding.name = &texts[i].panName;
    slots[i].frequencyBinding.name = &texts[i].frequencyName;
  }
}

void FailNextSlotTableAllocation() noexcept { failNextAllocation = true; }
