// Conversions of named-variable doubles to integers, defined for every double.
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
