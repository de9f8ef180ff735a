// Volume, pan and frequency control: input steps and the per-slot follow-up (the unit
// conversions are in common/numbers.h).
#pragma once

#include <cstdint>

#include "common/numbers.h"  // PercentToVolume, VolumeToPercent

struct cSoundSlot;

// The input volume or pan given to the slot's sound and recorded in the slot; the device's answer.
int32_t ApplyInputVolume(cSoundSlot& slot, double value) noexcept;
int32_t ApplyInputPan(cSoundSlot& slot, double value) noexcept;
// The slot's volume, pan and frequency variables followed by its sound.
void FollowControlVariables(cSoundSlot& slot) noexcept;
