// Fixed texts cut at their capacity and always stay terminated.
#include "common/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(FixedText, SetCutsAtCapacity) {
  cPathText text;
  std::string long_text(1000, 'x');
  text.Set(long_text.c_str());
  EXPECT_EQ(text.Length(), 259u);
  EXPECT_EQ(text.c_str()[259], '\0');
}

TEST(FixedText, AppendAndFormatStopAtCapacity) {
  cFixedText<8> text("abc");
  text.Append("defghij");
  EXPECT_STREQ(text.c_str(), "abcdefg");
  text.AppendChar('z');
  EXPECT_STREQ(text.c_str(), "abcdefg");
  text.Format("%s-%d", "value", 123456);
  EXPECT_STREQ(text.c_str(), "value-1");
  cMessageText message;
  message.Format("%s", std::string(2000, 'y').c_str());
  EXPECT_EQ(message.Length(), 511u);
}

TEST(FixedText, NullAndEmptyInputs) {
  cPathText text("keep");
  text.Append(nullptr);
  EXPECT_STREQ(text.c_str(), "keep");
  text.Set(nullptr);
  EXPECT_TRUE(text.Empty());
  text.Set("abc");
  text.Truncate(1);
  EXPECT_STREQ(text.c_str(), "a");
}
