// Volume, pan and frequency control: units, conversions, input steps and the per-slot follow-up.
#pragma once

#include <cstdint>

#include "common/numbers.h"

int32_t PercentToVolume(double percent) noexcept;
double VolumeToPercent(int32_t volume) noexcept;

int32_t ApplyInputVolume(double value) noexcept;
int32_t ApplyInputPan(double value) noexcept;
void FollowControlVariables() noexcept;
