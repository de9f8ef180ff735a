// The substitute of the version-9 host library "GLOBAL.DLL": its exported record "Linkage" and a
// control interface for the substitute host and tests (reached through dlsym / GetProcAddress).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/abi.h"

extern "C" {

// The record's size and the places the module reads: the time of day (one byte) and the sound
// state (a 32-bit value whose low byte the module also publishes).
inline constexpr size_t kGlobalDllLinkageSize = 4608;
inline constexpr size_t kGlobalDllTimeOfDayOffset = 4446;
inline constexpr size_t kGlobalDllSoundOffset = 2848;

KZO_SUBST_API void globaldll_subst_set_time_of_day(uint8_t value);
KZO_SUBST_API void globaldll_subst_set_sound(uint32_t value);
// The whole record back to zero, and then the sound state on (1).
KZO_SUBST_API void globaldll_subst_reset(void);

typedef void (*globaldll_subst_set_time_of_day_fn)(uint8_t value);
typedef void (*globaldll_subst_set_sound_fn)(uint32_t value);
typedef void (*globaldll_subst_reset_fn)(void);
}
