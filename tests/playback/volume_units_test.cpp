// Volume unit conversions for every double a gauge can write.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "playback/volume_control.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(VolumeUnits, PercentToVolumeTable) {
  struct Case {
    double percent;
    int32_t volume;
  } cases[] = {
      {100.0, 0},         {150.0, 0},          {1e300, 0},           {INFINITY, 0},
      {50.0, -5000},      {50.9, -5000},       {0.0, -10000},        {-0.5, -10000},
      {1.9, -9900},       {-5.0, -10500},      {-21474736.0, -2147483600},
      // Far below zero the result saturates instead of overflowing; NaN truncates to the
      // smallest integer and lands there too.
      {-21474737.0, kMin}, {-2147483648.0, kMin}, {2147483648.0 * -2.0, kMin},
      {-INFINITY, kMin},  {-1e300, kMin},      {NAN, kMin},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentToVolume(c.percent), c.volume) << c.percent;
}

TEST(VolumeUnits, VolumeToPercentKeepsFractions) {
  struct Case {
    int32_t volume;
    double percent;
  } cases[] = {{-10000, 0.0}, {0, 100.0}, {-250, 97.5}, {-2000, 80.0}, {500, 105.0}, {kMin, -21474736.48}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(VolumeToPercent(c.volume), c.percent) << c.volume;
}

}  // namespace
