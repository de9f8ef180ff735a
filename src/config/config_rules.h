// The configuration file's reading rules that need no module state: numbers, limits, read sizes,
// default names and path resolution. The module reads its file by them, and the bench tells what
// the module makes of a file by the same functions.
#pragma once

#include <cstdint>

#include "common/fixed_text.h"

// Section names of the configuration file.
inline constexpr const char* kSectionConfig = "Config";
inline constexpr const char* kSectionSounds = "Sounds";
inline constexpr const char* kSectionLVars = "LVars";
inline constexpr const char* kSectionVolumeVariables = "Volume_Variables";
inline constexpr const char* kSectionPanVariables = "Pan_Variables";
inline constexpr const char* kSectionFrequencyVariables = "Frequency_Variables";

// Buffer sizes of the reads (the characters kept, plus the terminator).
inline constexpr uint32_t kVariableNameSize = 130;  // the Config variable names: 129 characters
inline constexpr uint32_t kSlotValueSize = 128;     // every per-slot key and GlobalCommands: 127
inline constexpr uint32_t kMaxSoundsSize = 5;       // 4 characters: "99999" reads as "9999"
inline constexpr uint32_t kIntegerSize = 32;        // ErrorFlag, OldVolumeControl
inline constexpr int32_t kMaxSoundsLimit = 1000;

inline constexpr const char* kDefaultMaxSounds = "10";
inline constexpr const char* kDefaultGlobalCommands = "KZOGlobals";
inline constexpr int32_t kDefaultErrorFlag = -1;
inline constexpr int32_t kDefaultOldVolumeControl = 0;

// The Config keys naming the module-wide variables, with the names used when a key is missing
// or empty, in the order the module reads them.
struct cVariableKey {
  const char* key;
  const char* defaultName;
};
inline constexpr cVariableKey kVariableKeys[] = {
    {"VolumeVarIn", "kzo_xml_sound_volume_in"},
    {"PanVarIn", "kzo_xml_sound_pan_in"},
    {"VolumeVarOut", "kzo_xml_sound_volume_out"},
    {"PanVarOut", "kzo_xml_sound_pan_out"},
    {"VolumePlayed", "kzo_volume_played"},
    {"PanPlayed", "kzo_pan_played"},
    {"LoopPlayed", "kzo_loop_played"},
    {"LoopOut", "kzo_xml_sound_loop_out"},
};

// Number reading: blanks, an optional sign and decimal digits (integer); also a point, fraction
// digits and an exponent (decimal). Reading stops at the first other character; no digits give 0.
// Integers beyond the int32 range give INT32_MAX or INT32_MIN, as the C runtime's atoi does on
// Windows; decimals beyond the double range give an infinity, below it zero (as atof). Neither
// depends on the C locale.
int32_t ReadInteger(const char* text) noexcept;
double ReadDecimal(const char* text) noexcept;

// MaxSounds as read brought into 0 to 1000 (a negative count gives one slot).
int32_t LimitMaxSounds(int32_t read) noexcept;
// Only 0, negative values and 100 or more are kept as the error value; 1 to 99 give the default.
int32_t KeptErrorFlag(int32_t read) noexcept;

// The volume part of a "Sound" value: a positive number is a percentage (and switches every
// volume variable to percentages), anything else hundredths of a decibel.
struct cSlotVolume {
  int32_t volume;
  bool percent;
};
cSlotVolume ReadSlotVolume(const char* text) noexcept;

// The path a gauge parameter names: ".." as it is, "." from the simulator's folder, a separator
// from the module's folder, a drive or other ":" as it is, else in the module's folder. Returns
// whether a missing file is reported even for an empty parameter (the first three forms).
bool ConfigCandidatePath(const char* parameter, const char* simulatorFolder, const char* moduleFolder,
                         cPathText& out) noexcept;
// The module file's path with the text from its last "." on replaced by ".ini".
void DefaultConfigurationPath(const char* modulePath, cPathText& out) noexcept;

// A "Sound" value cut at its first comma: returns the volume part after it, or null without one.
char* SplitSoundValue(char* value) noexcept;
// The sound file of slot number (its text, "00", "01", ...) from the file part of its "Sound"
// value, resolved against the configuration file's folder. An empty part gives the default file
// and returns false.
bool ResolveSoundFile(const char* part, const char* number, const char* configFolder, cPathText& out) noexcept;
// Slot number text: the index in decimal, "0" in front below 10; cut to size - 1 characters.
void SlotNumberText(int32_t index, char* out, unsigned size) noexcept;
// The command variable of a slot without an "Lvar" key.
void DefaultCommandName(const char* number, cPathText& out) noexcept;
