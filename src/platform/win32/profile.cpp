// Windows side of profile.h: the system's private-profile reader.
//
// Inside a batch each section is read whole, once, with GetPrivateProfileSectionA, and its keys
// answered from that text with the rules of GetPrivateProfileStringA (first key of a name,
// names without regard to case, one pair of quotes removed). The Wine suite checks these answers
// against per-key GetPrivateProfileStringA on the profile corpus and the rule table. Kept per-key:
// a section or key name with blanks around it or with a byte outside ASCII (the system's own
// trimming and case rules apply there), and a section whose text comes back at 32,000 characters
// or more: Windows documents a 32,767-character limit for GetPrivateProfileSectionA (Wine has
// none), so such a text may have lost keys on the way.
#include "platform/profile.h"
#include "platform/profile_value.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr DWORD kFirstSectionBuffer = 64 * 1024;
constexpr DWORD kLargestSectionBuffer = 16 * 1024 * 1024;
// At or above this the system may have cut the section: its keys are read one by one.
constexpr DWORD kSectionTextTrusted = 32000;

char FoldedChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = FoldedChar(c);
  return out;
}

bool IsBlankByte(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1A; }

// A name answered from section text: non-empty, ASCII, no blank at either end.
bool IsPlainName(const char* name) {
  const std::size_t n = std::strlen(name);
  if (n == 0 || IsBlankByte(static_cast<unsigned char>(name[0])) || IsBlankByte(static_cast<unsigned char>(name[n - 1])))
    return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (static_cast<unsigned char>(name[i]) >= 0x80) return false;
  }
  return true;
}

struct cSectionEntry {
  std::string_view name;
  std::string_view value;
  bool hasValue;
};

struct cSection {
  std::string name;               // as requested
  bool whole = false;             // false: too large, its keys are read one by one
  std::vector<char> text;         // the system's "name=value\0...\0" text
  std::unordered_map<std::string, cSectionEntry> entries;  // folded name -> first key of that name
};

struct cProfileBatch {
  std::string file;
  std::vector<std::unique_ptr<cSection>> sections;
};
std::unique_ptr<cProfileBatch> batch;

void ReadSection(cSection& section, const char* file) {
  for (DWORD size = kFirstSectionBuffer; size <= kLargestSectionBuffer; size *= 2) {
    section.text.resize(size);
    const DWORD n = GetPrivateProfileSectionA(section.name.c_str(), section.text.data(), size, file);
    if (n + 2 >= size) continue;  // the text did not fit
    if (n >= kSectionTextTrusted) break;
    section.text.resize(n);
    section.whole = true;
    std::size_t start = 0;
    while (start < n) {
      const std::string_view line(section.text.data() + start);
      start += line.size() + 1;
      if (line.empty()) continue;
      const std::size_t equals = line.find('=');
      const cSectionEntry entry = equals == std::string_view::npos
                                      ? cSectionEntry{line, std::string_view(), false}
                                      : cSectionEntry{line.substr(0, equals), line.substr(equals + 1), true};
      section.entries.try_emplace(Folded(entry.name), entry);
    }
    return;
  }
  section.text.clear();
}

// The section of the batch, read on its first request.
const cSection& Section(const char* name, const char* file) {
  for (const auto& section : batch->sections) {
    if (section->name == name) return *section;
  }
  batch->sections.push_back(std::make_unique<cSection>());
  cSection& section = *batch->sections.back();
  section.name = name;
  ReadSection(section, file);
  return section;
}

// The answer from a section read whole, as GetPrivateProfileStringA gives it.
uint32_t Answer(const cSection& section, const char* key, const char* defaultValue, char* out, uint32_t size) {
  auto it = section.entries.find(Folded(key));
  const cSectionEntry* found = it != section.entries.end() ? &it->second : nullptr;
  if (found == nullptr || !found->hasValue) return CopyProfileDefault(defaultValue, out, size);
  return CopyProfileValue(found->value.data(), found->value.size(), out, size);
}

}  // namespace

uint32_t ReadProfileString(const char* section, const char* key, const char* defaultValue, char* out, uint32_t size,
                           const char* file) noexcept {
  if (batch != nullptr && file != nullptr && section != nullptr && key != nullptr && out != nullptr && size != 0 &&
      batch->file == file && IsPlainName(section) && IsPlainName(key)) {
    try {
      const cSection& whole = Section(section, file);
      if (whole.whole) return Answer(whole, key, defaultValue, out, size);
    } catch (const std::bad_alloc&) {
      // Without memory for the section, the key alone.
    }
  }
  return GetPrivateProfileStringA(section, key, defaultValue, out, size, file);
}

void BeginProfileReads(const char* file) noexcept {
  EndProfileReads();
  try {
    auto fresh = std::make_unique<cProfileBatch>();
    fresh->file = file != nullptr ? file : "";
    batch = std::move(fresh);
  } catch (const std::bad_alloc&) {
    // Without memory for the batch each key is read alone.
  }
}

void EndProfileReads() noexcept { batch.reset(); }
