// Device GUID texts: the registry form and what the field-by-field conversion makes of others.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "audio/gauge_sound.h"

namespace {

struct cGuidCase {
  const char* name;
  std::string text;
  int32_t parsed;
  cAudioGuid guid;
};

bool SameGuid(const cAudioGuid& a, const cAudioGuid& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 && std::memcmp(a.Data4, b.Data4, 8) == 0;
}

constexpr cAudioGuid kUntouched = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};

}  // namespace

TEST(GuidText, ParsesFieldByField) {
  const cGuidCase cases[] = {
      {"registry form", "{DEF00000-9C6D-47ED-AAF1-4DDA8F2B5C03}", 1, kDefaultPlaybackGuid},
      {"lower case", "{def00002-9c6d-47ed-aaf1-4dda8f2b5c03}", 1, kDefaultVoicePlaybackGuid},
      {"other separators", "[DEF00000.9C6D.47ED.AAF1.4DDA8F2B5C03]", 1, kDefaultPlaybackGuid},
      {"data1 zero", "{00000000-9C6D-47ED-AAF1-4DDA8F2B5C03}", 1,
       {0, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}}},
      {"field stops at a non-digit", "{12Z45678-9C6D-47ED-AAF1-4DDA8F2B5C0Z}", 1,
       {0x12, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x00}}},
      {"field without digits", "{XXXXXXXX-GGGG-47ED-AAF1-4DDA8F2B5C03}", 1,
       {0, 0, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}}},
      {"signed field wraps as the standard conversion does", "{-0000001-9C6D-47ED-AAF1-4DDA8F2B5C03}", 1,
       {0xFFFFFFFF, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}}},
      {"separators not examined", "{DEF00000X9C6DX47EDXAAF1X4DDA8F2B5C03X", 1, kDefaultPlaybackGuid},
      {"37 characters", "{DEF00000-9C6D-47ED-AAF1-4DDA8F2B5C03", 0, kUntouched},
      {"39 characters", "{DEF00000-9C6D-47ED-AAF1-4DDA8F2B5C03}}", 0, kUntouched},
      {"without braces", "DEF00000-9C6D-47ED-AAF1-4DDA8F2B5C03", 0, kUntouched},
      {"empty", "", 0, kUntouched},
  };
  for (const cGuidCase& c : cases) {
    SCOPED_TRACE(c.name);
    cAudioGuid guid = kUntouched;
    EXPECT_EQ(cGaugeSoundClass::ParseGuidText(c.text.c_str(), &guid), c.parsed);
    EXPECT_TRUE(SameGuid(guid, c.guid));
  }
  cAudioGuid guid = kUntouched;
  EXPECT_EQ(cGaugeSoundClass::ParseGuidText(nullptr, &guid), 0);
  EXPECT_TRUE(SameGuid(guid, kUntouched));
}

TEST(GuidText, ReadsNoCharacterPastTheText) {
  // Exactly the text and its terminator on the heap: any read past them is caught by ASan.
  const char* texts[] = {"{DEF00000-9C6D-47ED-AAF1-4DDA8F2B5C03}", "{DEF0", ""};
  for (const char* text : texts) {
    const std::size_t size = std::strlen(text) + 1;
    std::unique_ptr<char[]> copy(new char[size]);
    std::memcpy(copy.get(), text, size);
    cAudioGuid guid;
    EXPECT_EQ(cGaugeSoundClass::ParseGuidText(copy.get(), &guid), size == 39 ? 1 : 0) << text;
  }
  // A long text is rejected after looking at 39 characters.
  std::string longText(100000, 'A');
  cAudioGuid guid;
  EXPECT_EQ(cGaugeSoundClass::ParseGuidText(longText.c_str(), &guid), 0);
}
