// The slot command processor.
#include "playback/slot_commands.h"

cPlaybackState playback;

void ProcessSlots() noexcept {}
void LoadSlotSound(int32_t) noexcept {}
void ResetPlaybackState() noexcept { playback = cPlaybackState{}; }
