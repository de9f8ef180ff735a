// Volume, pan and frequency control: input steps and the per-slot follow-up (the unit
// conversions are in common/numbers.h).
#pragma once

#include <cstdint>

#include "common/numbers.h"  // PercentToVolume, VolumeToPercent

int32_t ApplyInputVolume(double value) noexcept;
int32_t ApplyInputPan(double value) noexcept;
void FollowControlVariables() noexcept;
