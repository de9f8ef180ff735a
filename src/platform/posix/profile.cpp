// POSIX side of profile.h: our own INI reader with the Windows private-profile rules.
//
// The file is parsed once into sections and keys and kept, like the system's own profile cache,
// until its identity, size or modification time changes; a read is then two hash look-ups.
// The rules (each row of the reader's test table):
//  - lines end at CRLF, LF or a lone CR; blanks (ASCII white space and Ctrl-Z) around a line,
//    a section name, a key name and a value are dropped, and blank lines are skipped;
//  - a line whose first character is ';' is a comment; a ';' anywhere else is part of the text;
//  - "[name]" starts a section (the name ends at the last ']' of the line); a '[' line without
//    ']' is an ordinary line;
//  - "key=value" is a key (the first '=' splits); a line without '=' is a key without a value,
//    which reads as missing;
//  - names are compared without regard to ASCII case; the first section of a name and the first
//    key of a name in it win, later ones are never seen;
//  - one pair of matching quotes (" or ') around the whole value is removed; a quoted value that
//    just fills the buffer (size - 1 characters) loses its last character, as on the system;
//  - a missing key gives the default without its trailing spaces;
//  - the text of a file with a UTF-8 or UTF-16 byte-order mark is read in the ANSI code page
//    (Latin-1), characters it cannot hold given as '?'; a file without one is read as it is;
//  - a value ends at a zero byte inside it; values and defaults are cut to size - 1 characters.
// Reads happen on the module's one thread; the cache is not locked.
#include "platform/profile.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/paths.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1a';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

struct cProfileValue {
  bool hasValue = false;
  std::string text;
};

struct cProfileSection {
  std::unordered_map<std::string, cProfileValue> keys;  // folded name -> first key of that name
};

struct cParsedProfile {
  std::unordered_map<std::string, cProfileSection> sections;  // folded name -> first section
};

// Text of a file with a byte-order mark is read, as the system reads it, in the ANSI code page:
// Latin-1 here (as in text_convert.cpp). A character it cannot hold becomes one '?' for each
// UTF-16 unit it takes (a character beyond the Basic Multilingual Plane gives "??").
void AppendAnsi(std::string& out, uint32_t character) {
  if (character < 0x100)
    out.push_back(static_cast<char>(character));
  else
    out.append(character >= 0x10000 ? "??" : "?");
}

std::string Utf16ToAnsi(const std::string& bytes, std::size_t start, bool bigEndian) {
  std::string out;
  out.reserve((bytes.size() - start) / 2);
  for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
    unsigned char b0 = static_cast<unsigned char>(bytes[i]);
    unsigned char b1 = static_cast<unsigned char>(bytes[i + 1]);
    AppendAnsi(out, bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0));  // each unit alone, surrogates too
  }
  return out;
}

// UTF-8 with malformed bytes replaced as the system's decoder does: a byte that starts no
// sequence, or a lead byte without its next byte, gives one '?'; a lead byte with a next byte
// outside its range (an overlong form, a surrogate, beyond U+10FFFF) gives one '?' for the two;
// a sequence cut short gives one '?' for the bytes it had.
std::string Utf8ToAnsi(const std::string& bytes, std::size_t start) {
  auto continuation = [](unsigned char c) { return c >= 0x80 && c <= 0xBF; };
  std::string out;
  out.reserve(bytes.size() - start);
  std::size_t i = start;
  const std::size_t n = bytes.size();
  while (i < n) {
    unsigned char lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    int length = 0;  // of the sequence the lead byte starts; 0 when it starts none
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    if (length == 0 || i + 1 >= n || !continuation(static_cast<unsigned char>(bytes[i + 1]))) {
      out.push_back('?');
      ++i;
      continue;
    }
    unsigned char second = static_cast<unsigned char>(bytes[i + 1]);
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high) {
      out.push_back('?');
      i += 2;
      continue;
    }
    uint32_t character = lead & (0xFF >> (length + 1));
    int taken = 1;
    while (taken < length && i + taken < n && continuation(static_cast<unsigned char>(bytes[i + taken]))) {
      character = character << 6 | (static_cast<unsigned char>(bytes[i + taken]) & 0x3F);
      ++taken;
    }
    if (taken < length)
      out.push_back('?');
    else
      AppendAnsi(out, character);
    i += taken;
  }
  return out;
}

std::string DecodedText(const std::string& bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return Utf16ToAnsi(bytes, 2, false);
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') return Utf16ToAnsi(bytes, 2, true);
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return Utf8ToAnsi(bytes, 3);
  return bytes;
}

void ParseLine(std::string_view line, cParsedProfile& profile, cProfileSection*& current) {
  line = Trim(line);
  if (line.empty() || line.front() == ';') return;
  if (line.front() == '[') {
    std::size_t close = line.rfind(']');
    if (close != std::string_view::npos && close > 0) {
      std::string name = Folded(Trim(line.substr(1, close - 1)));
      // A later section of a known name is parsed into nothing: its keys are never found.
      auto [it, inserted] = profile.sections.try_emplace(name);
      current = inserted ? &it->second : nullptr;
      return;
    }
  }
  if (current == nullptr) return;
  std::size_t equals = line.find('=');
  cProfileValue value;
  std::string_view name = line;
  if (equals != std::string_view::npos) {
    name = Trim(line.substr(0, equals));
    value.hasValue = true;
    value.text = std::string(Trim(line.substr(equals + 1)));
  }
  current->keys.try_emplace(Folded(name), std::move(value));
}

void Parse(const std::string& text, cParsedProfile& profile) {
  // Lines before the first section belong to a section without a name, as on Windows.
  cProfileSection* current = &profile.sections[std::string()];
  std::size_t start = 0;
  const std::size_t n = text.size();
  while (start < n) {
    std::size_t end = start;
    while (end < n && text[end] != '\n' && text[end] != '\r') ++end;
    ParseLine(std::string_view(text).substr(start, end - start), profile, current);
    if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
}

struct cFileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  long long modifiedSec = 0, modifiedNsec = 0, changedSec = 0, changedNsec = 0;
  bool operator==(const cFileStamp&) const = default;
};

cFileStamp StampOf(const struct stat& st) {
  cFileStamp s;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.modifiedSec = st.st_mtim.tv_sec;
  s.modifiedNsec = st.st_mtim.tv_nsec;
  s.changedSec = st.st_ctim.tv_sec;
  s.changedNsec = st.st_ctim.tv_nsec;
  return s;
}

// The last file read, as the system keeps it.
struct cProfileCache {
  std::string path;
  cFileStamp stamp;
  cParsedProfile profile;
};
std::unique_ptr<cProfileCache> cache;

// The parsed file, or null when it cannot be read (missing, not a file, no memory).
const cParsedProfile* Load(const char* file) {
  char native[4096];
  if (file == nullptr || !NativePath(file, native, sizeof native)) return nullptr;
  struct stat st{};
  if (stat(native, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  cFileStamp stamp = StampOf(st);
  if (cache != nullptr && cache->path == native && cache->stamp == stamp) return &cache->profile;

  std::FILE* f = std::fopen(native, "rb");
  if (f == nullptr) return nullptr;
  struct stat opened{};
  std::string bytes;
  bool ok = fstat(fileno(f), &opened) == 0 && S_ISREG(opened.st_mode);
  if (ok) {
    bytes.resize(static_cast<std::size_t>(opened.st_size));
    ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  }
  std::fclose(f);
  if (!ok) return nullptr;

  auto fresh = std::make_unique<cProfileCache>();
  fresh->path = native;
  fresh->stamp = StampOf(opened);
  Parse(DecodedText(bytes), fresh->profile);
  cache = std::move(fresh);
  return &cache->profile;
}

uint32_t CopyOut(const char* text, std::size_t length, char* out, uint32_t size) {
  if (length > size - 1) length = size - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
  return static_cast<uint32_t>(length);
}

uint32_t CopyDefault(const char* defaultValue, char* out, uint32_t size) {
  const char* d = defaultValue != nullptr ? defaultValue : "";
  std::size_t n = std::strlen(d);
  while (n > 0 && d[n - 1] == ' ') --n;
  return CopyOut(d, n, out, size);
}

// The key's value with one pair of matching quotes removed, or null when the key has none.
const cProfileValue* Find(const cParsedProfile& profile, const char* section, const char* key) {
  auto s = profile.sections.find(Folded(Trim(section)));
  if (s == profile.sections.end()) return nullptr;
  auto k = s->second.keys.find(Folded(Trim(key)));
  if (k == s->second.keys.end() || !k->second.hasValue) return nullptr;
  return &k->second;
}

}  // namespace

uint32_t ReadProfileString(const char* section, const char* key, const char* defaultValue, char* out, uint32_t size,
                           const char* file) noexcept {
  if (out == nullptr || size == 0) return 0;
  // The list forms of the system call (null section or key) are not used by the module.
  if (section == nullptr || key == nullptr) return CopyOut("", 0, out, size);
  try {
    const cParsedProfile* profile = Load(file);
    const cProfileValue* value = profile != nullptr ? Find(*profile, section, key) : nullptr;
    if (value == nullptr) return CopyDefault(defaultValue, out, size);
    const char* text = value->text.c_str();
    std::size_t length = std::strlen(text);  // a zero byte inside the value ends it
    if (length >= 2 && (text[0] == '"' || text[0] == '\'') && text[length - 1] == text[0]) {
      // As the system does: the opening quote is skipped and the rest, closing quote included, is
      // cut to size - 1 characters; when that rest is no longer than size, the last character
      // copied is dropped. So a shorter value gives its text, a value of exactly size - 1
      // characters (one that just fills the buffer) loses its last one, a longer one is cut.
      ++text;
      const std::size_t rest = length - 1;
      length = rest < size - 1 ? rest : size - 1;
      if (rest <= size && length > 0) --length;
    }
    return CopyOut(text, length, out, size);
  } catch (const std::bad_alloc&) {
    return CopyDefault(defaultValue, out, size);
  }
}
