// Conversions of named-variable doubles to integers, defined for every double, and of volumes.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Truncation toward zero. NaN, infinities and values outside the range give the smallest integer
// of the width, as the x86 truncating conversion does, computed without undefined behaviour.
inline int32_t TruncateToInt32(double value) noexcept {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

inline int64_t TruncateToInt64(double value) noexcept {
  if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

// A percentage (100 full volume) to hundredths of a decibel, and back. Computed in 64 bits: a
// percentage far below zero (or NaN, which truncates to the smallest integer) would overflow
// (t - 100) * 100 in 32 bits. Such values saturate at the smallest 32-bit integer, which every
// caller brings to silence anyway.
inline int32_t PercentToVolume(double percent) noexcept {
  if (percent > 100.0) percent = 100.0;
  int64_t volume = (static_cast<int64_t>(TruncateToInt32(percent)) - 100) * 100;
  if (volume < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(volume);
}

inline double VolumeToPercent(int32_t volume) noexcept { return volume / 100.0 + 100.0; }
