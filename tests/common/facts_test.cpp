// The tables of key events and result codes: each name and value once.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/key_events.h"
#include "common/result_codes.h"

TEST(KeyEventNames, EachNameAndNumberOnce) {
  std::set<std::string> names;
  std::set<uint32_t> numbers;
  for (const cKeyEventName& k : kKeyEventNames) {
    EXPECT_TRUE(names.insert(k.name).second) << k.name;
    EXPECT_TRUE(numbers.insert(k.number).second) << k.name;
  }
  EXPECT_EQ(numbers, (std::set<uint32_t>{65552, 65692, 66062, 66063}));
}

TEST(ResultCodeNames, EachNameOnceAndOnlyFailuresNegative) {
  std::set<std::string> names;
  for (const cResultCodeName& c : kResultCodeNames) {
    EXPECT_TRUE(names.insert(c.name).second) << c.name;
    // The success codes are DS_..., every failure has its high bit set.
    EXPECT_EQ(c.code >= 0, std::string(c.name).starts_with("DS_")) << c.name;
  }
  EXPECT_EQ(DSERR_GENERIC, E_FAIL_CODE);
  EXPECT_EQ(DSERR_OUTOFMEMORY, E_OUTOFMEMORY_CODE);
}
