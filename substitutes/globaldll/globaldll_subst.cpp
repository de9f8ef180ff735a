// The substitute "GLOBAL.DLL": a zero-filled record "Linkage" whose values the host sets.
#include <cstring>

#include "subst_globaldll/globaldll_control.h"

extern "C" {

// The host library's record; the module reads bytes of it at fixed offsets.
KZO_SUBST_API unsigned char Linkage[kGlobalDllLinkageSize] = {};

void globaldll_subst_set_time_of_day(uint8_t value) { Linkage[kGlobalDllTimeOfDayOffset] = value; }

void globaldll_subst_set_sound(uint32_t value) {
  // Little-endian, as on the host: the byte at the offset is the value's low byte.
  for (size_t i = 0; i < 4; ++i) Linkage[kGlobalDllSoundOffset + i] = static_cast<unsigned char>(value >> (8 * i));
}

void globaldll_subst_reset(void) {
  std::memset(Linkage, 0, sizeof Linkage);
  globaldll_subst_set_sound(1);
}
}

namespace {
// The sound is on when the library is loaded.
__attribute__((constructor)) void OnLoad() { globaldll_subst_set_sound(1); }
}  // namespace
