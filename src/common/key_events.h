// The simulator's key events the module sends and handles, by number and by the names the
// simulator's documentation gives them.
#pragma once

#include <cstdint>

inline constexpr uint32_t kKeyEventSoundToggle = 65552;  // SOUND_TOGGLE
inline constexpr uint32_t kKeyEventSoundSet = 65692;     // SOUND_SET
inline constexpr uint32_t kKeyEventSoundOn = 66062;      // SOUND_ON
inline constexpr uint32_t kKeyEventSoundOff = 66063;     // SOUND_OFF

struct cKeyEventName {
  const char* name;
  uint32_t number;
};

inline constexpr cKeyEventName kKeyEventNames[] = {
    {"SOUND_TOGGLE", kKeyEventSoundToggle},
    {"SOUND_SET", kKeyEventSoundSet},
    {"SOUND_ON", kKeyEventSoundOn},
    {"SOUND_OFF", kKeyEventSoundOff},
};
