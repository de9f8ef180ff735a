// Truncations of named-variable doubles behave as the x86 truncating conversion, without UB.
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Numbers, TruncateToInt32Table) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    double in;
    int32_t out;
  } cases[] = {
      {1.9, 1},          {-0.5, 0},          {-1.9, -1},         {2147483647.0, 2147483647},
      {2147483648.0, kMin}, {-2147483648.0, kMin}, {-2147483648.9, kMin}, {-2147483649.0, kMin},
      {1e300, kMin},     {-1e300, kMin},     {NAN, kMin},        {INFINITY, kMin},
      {-INFINITY, kMin}, {0.0, 0},           {-0.0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncateToInt32(c.in), c.out) << c.in;
}

TEST(Numbers, TruncateToInt64Table) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(TruncateToInt64(4294967295.0), 4294967295LL);
  EXPECT_EQ(TruncateToInt64(-1.0), -1);
  EXPECT_EQ(static_cast<uint32_t>(TruncateToInt64(-1.0)), 4294967295u);
  EXPECT_EQ(TruncateToInt64(1e300), kMin);
  EXPECT_EQ(TruncateToInt64(NAN), kMin);
  EXPECT_EQ(TruncateToInt64(-INFINITY), kMin);
  EXPECT_EQ(TruncateToInt64(9223372036854775808.0), kMin);
}
