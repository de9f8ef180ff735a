// The sound configuration as the module reads it, through the platform's own INI reader and
// path matching, with the module's rules for the parameter, the Config keys and the slots.
#include "config_view.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <iterator>
#include <sstream>
#include <limits>

#include "platform/paths.h"
#include "platform/profile.h"

namespace bench {

namespace {

constexpr uint32_t kNameSize = 130;      // Config variable names: 129 characters
constexpr uint32_t kSlotValueSize = 128;  // per-slot keys and GlobalCommands: 127 characters
constexpr uint32_t kMaxSoundsSize = 5;    // 4 characters
constexpr int32_t kMaxSlots = 1000;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsNumberBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string Read(const std::string& file, const char* section, const char* key, const char* defaultValue,
                 uint32_t size) {
  std::string out(size, '\0');
  uint32_t n = ReadProfileString(section, key, defaultValue, out.data(), size, file.c_str());
  out.resize(n);
  return out;
}

int32_t ReadIntegerKey(const std::string& file, const char* key, int32_t defaultValue) {
  std::string text = Read(file, "Config", key, "", 32);
  return text.empty() ? defaultValue : ReadIntegerText(text);
}

std::string SlotNumber(int32_t index) {
  char text[16];
  std::snprintf(text, sizeof text, index < 10 ? "0%d" : "%d", index);
  return text;
}

// Whether the file is text the INI reader can take: empty, UTF-16 with or without its mark, or
// bytes no text file holds (zero bytes, control characters other than blanks).
void ClassifyText(const std::string& file, cConfigView& v) {
  std::string native = ExistingFile(file);
  if (native.empty()) return;
  std::ifstream in(native, std::ios::binary);
  std::string head(4096, '\0');
  errno = 0;
  if (!in.is_open()) {
    v.text = eFileText::kUnreadable;
    v.textFinding = std::strerror(errno != 0 ? errno : EACCES);
    return;
  }
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  if (in.bad()) {
    v.text = eFileText::kUnreadable;
    v.textFinding = std::strerror(errno != 0 ? errno : EIO);
    return;
  }
  head.resize(static_cast<size_t>(in.gcount()));
  if (head.find_first_not_of(" \t\r\n\x1a") == std::string::npos) {
    v.text = eFileText::kEmpty;
    return;
  }
  if (head.compare(0, 2, "\xFF\xFE") == 0 || head.compare(0, 2, "\xFE\xFF") == 0) {
    v.text = eFileText::kUtf16WithMark;
    return;
  }
  size_t zeroEven = 0, zeroOdd = 0, control = 0;
  for (size_t i = 0; i < head.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(head[i]);
    if (c == 0) ++(i % 2 == 0 ? zeroEven : zeroOdd);
    else if (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\x1a') ++control;
  }
  // ASCII text in UTF-16: every other byte is zero, on one side only.
  const size_t half = head.size() / 2;
  if ((zeroOdd * 10 >= half * 8 && zeroEven == 0) || (zeroEven * 10 >= half * 8 && zeroOdd == 0)) {
    v.text = eFileText::kUtf16WithoutMark;
    return;
  }
  if (zeroEven + zeroOdd + control > 0) {
    v.text = eFileText::kBinary;
    std::string start;
    for (size_t i = 0; i < head.size() && i < 4; ++i) {
      const unsigned char c = static_cast<unsigned char>(head[i]);
      char part[8];
      std::snprintf(part, sizeof part, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
      start += part;
    }
    v.textFinding = std::to_string(zeroEven + zeroOdd + control) + " control or zero bytes in its first " +
                    std::to_string(head.size()) + ", starting \"" + start + "\"";
    return;
  }
  v.text = eFileText::kText;
}

// Every "key=value" line under its section, for the checks of keys the reader never asks for,
// and every section header.
std::vector<cIniKey> ListKeys(const std::string& file, std::vector<cIniSection>& sections) {
  std::vector<cIniKey> keys;
  std::string native = ExistingFile(file);
  if (native.empty()) return keys;
  std::ifstream file8(native, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file8)), std::istreambuf_iterator<char>());
  // UTF-16 with its mark, as the reader takes it: one character per unit, those beyond Latin-1 as '?'.
  const bool little = bytes.compare(0, 2, "\xFF\xFE") == 0;
  if (little || bytes.compare(0, 2, "\xFE\xFF") == 0) {
    std::string narrow;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const unsigned unit = little ? static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8
                                   : static_cast<unsigned char>(bytes[i + 1]) | static_cast<unsigned char>(bytes[i]) << 8;
      narrow.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
    }
    bytes = narrow;
  }
  std::istringstream in(bytes);
  std::string line;
  std::string section;
  int sectionLine = 0;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    size_t b = line.find_first_not_of(" \t\r\x1a");
    if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) b = line.find_first_not_of(" \t\r", 3);
    if (b == std::string::npos || line[b] == ';') continue;
    std::string t = line.substr(b);
    while (!t.empty() && (t.back() == '\r' || t.back() == ' ' || t.back() == '\t')) t.pop_back();
    if (t[0] == '[') {
      size_t close = t.rfind(']');
      if (close != std::string::npos && close > 0) {
        section = t.substr(1, close - 1);
        while (!section.empty() && (section.back() == ' ' || section.back() == '\t')) section.pop_back();
        while (!section.empty() && (section.front() == ' ' || section.front() == '\t')) section.erase(0, 1);
        sections.push_back({section, number});
        sectionLine = number;
        continue;
      }
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    std::string key = t.substr(0, eq);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    keys.push_back({section, key, number, sectionLine});
  }
  return keys;
}

}  // namespace

int32_t ReadIntegerText(const std::string& text) {
  const char* p = text.c_str();
  while (IsNumberBlank(*p)) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int64_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > int64_t{1} << 32) magnitude = int64_t{1} << 32;
  }
  int64_t v = negative ? -magnitude : magnitude;
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

double ReadDecimalText(const std::string& text) {
  // The longest prefix of the form [blanks][sign]digits[.digits][e[sign]digits]; strtod would
  // also take hexadecimal, infinities and NaN, which the configuration does not.
  const char* p = text.c_str();
  while (IsNumberBlank(*p)) ++p;
  std::string number;
  if (*p == '-' || *p == '+') number += *p++;
  size_t digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++digits) number += *p;
  if (*p == '.') {
    number += *p++;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) number += *p;
  }
  if (digits == 0) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    std::string exponent = "e";
    if (*e == '-' || *e == '+') exponent += *e++;
    if (*e >= '0' && *e <= '9') {
      for (; *e >= '0' && *e <= '9'; ++e) exponent += *e;
      number += exponent;
    }
  }
  double v = std::strtod(number.c_str(), nullptr);
  return std::isfinite(v) ? v : (v > 0 ? std::numeric_limits<double>::infinity() : 0.0);
}

std::string WithoutLastPart(const std::string& path) {
  std::string out = path;
  out.push_back('\0');
  RemoveFileSpec(out.data());
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::string LastPart(const std::string& path) {
  size_t at = path.find_last_of("\\/");
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string ExistingFile(const std::string& path) {
  if (path.empty() || !FileExists(path.c_str())) return "";
  char native[4096];
  if (!NativePath(path.c_str(), native, sizeof native)) return "";
  return native;
}

std::string NativeFormOf(const std::string& path) {
  if (path.empty() || path.size() >= 4096) return "";
  char native[4096];
  if (!NativePath(path.c_str(), native, sizeof native)) return "";
  return native;
}

std::string WhatIsThere(const std::string& path) {
  const std::string native = NativeFormOf(path);
  if (native.empty()) return "";
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(native, ec);
  if (ec && st.type() != fs::file_type::not_found) {
    return "out of reach: a folder on its way cannot be read (" + ec.message() + ")";
  }
  switch (st.type()) {
    case fs::file_type::regular:
      return "a file";
    case fs::file_type::directory:
      return "a folder";
    case fs::file_type::fifo:
      return "a FIFO (named pipe)";
    case fs::file_type::socket:
      return "a socket";
    case fs::file_type::character:
    case fs::file_type::block:
      return "a device";
    default:
      return "";
  }
}

std::string ConfigCandidate(const cModuleSetting& setting) {
  const std::string moduleFolder = WithoutLastPart(setting.modulePath);
  const bool named = setting.hasParameter && !setting.parameter.empty();
  const std::string& q = named ? setting.parameter : std::string();
  if (q.compare(0, 2, "..") == 0) return q;
  if (!q.empty() && q[0] == '.') return setting.simulatorFolder + q.substr(1);
  if (!q.empty() && IsSeparator(q[0])) return moduleFolder + q;
  if (q.find(':') != std::string::npos) return q;
  return moduleFolder + "\\" + q;
}

cConfigView ReadConfigView(const cModuleSetting& setting) {
  cConfigView v;
  v.hasParameter = setting.hasParameter;
  v.parameter = setting.parameter;
  std::string defaultFile = setting.modulePath;
  size_t dot = defaultFile.rfind('.');
  if (dot != std::string::npos) defaultFile.resize(dot);
  defaultFile += ".ini";

  v.located = setting.hasParameter || setting.locatesWithoutParameter;
  if (v.located) {
    v.candidate = ConfigCandidate(setting);
    if (!ExistingFile(v.candidate).empty()) {
      v.configPath = v.candidate;
    } else {
      v.configPath = defaultFile;
      v.usedDefault = true;
    }
  }
  v.configExists = v.located && !ExistingFile(v.configPath).empty();
  // Without a located file every read gives its default, as a missing file does.
  const std::string file = v.located ? v.configPath : std::string();
  BeginProfileReads(file.c_str());

  v.maxSoundsText = Read(file, "Config", "MaxSounds", "10", kMaxSoundsSize);
  v.maxSoundsWritten = Read(file, "Config", "MaxSounds", "\x01", kNameSize);
  v.maxSoundsPresent = !v.maxSoundsWritten.starts_with("\x01");
  if (!v.maxSoundsPresent) v.maxSoundsWritten = v.maxSoundsText;
  v.maxSoundsRead = ReadIntegerText(v.maxSoundsText);
  v.maxSounds = v.maxSoundsRead > kMaxSlots ? kMaxSlots : v.maxSoundsRead < 0 ? 1 : v.maxSoundsRead;
  v.errorFlagRead = ReadIntegerKey(file, "ErrorFlag", -1);
  v.errorFlag = v.errorFlagRead >= 1 && v.errorFlagRead <= 99 ? -1 : v.errorFlagRead;
  struct {
    const char* key;
    const char* defaultName;
    std::string* out;
  } names[] = {
      {"VolumeVarIn", "kzo_xml_sound_volume_in", &v.volumeVarIn},
      {"PanVarIn", "kzo_xml_sound_pan_in", &v.panVarIn},
      {"VolumeVarOut", "kzo_xml_sound_volume_out", &v.volumeVarOut},
      {"PanVarOut", "kzo_xml_sound_pan_out", &v.panVarOut},
      {"VolumePlayed", "kzo_volume_played", &v.volumePlayed},
      {"PanPlayed", "kzo_pan_played", &v.panPlayed},
      {"LoopPlayed", "kzo_loop_played", &v.loopPlayed},
      {"LoopOut", "kzo_xml_sound_loop_out", &v.loopOut},
  };
  for (auto& n : names) {
    std::string text = Read(file, "Config", n.key, n.defaultName, kNameSize);
    *n.out = text.empty() ? n.defaultName : text;
  }
  v.oldVolumeControlKey = ReadIntegerKey(file, "OldVolumeControl", 0);
  v.percentMode = v.oldVolumeControlKey != 0;

  const std::string configFolder = WithoutLastPart(file);
  v.slots.resize(static_cast<size_t>(v.maxSounds));
  for (int32_t i = v.maxSounds - 1; i >= 0; --i) {
    cSlotView& s = v.slots[static_cast<size_t>(i)];
    s.index = i;
    s.number = SlotNumber(i);
    const std::string soundKey = "Sound" + s.number;
    const std::string lvarKey = "Lvar" + s.number;
    std::string value = Read(file, "Sounds", soundKey.c_str(), "", kSlotValueSize);
    s.hasSoundKey = !Read(file, "Sounds", soundKey.c_str(), "\x01", kSlotValueSize).starts_with("\x01");
    s.soundValue = value;
    std::string part = value;
    bool hasVolume = false;
    size_t comma = value.find(',');
    if (comma != std::string::npos) {
      part = value.substr(0, comma);
      s.volumeText = value.substr(comma + 1);
      hasVolume = true;
    }
    if (value.empty() || part.empty()) {
      s.file = "./Sound/kzo/kzo_xml_" + s.number + ".wav";
      s.defaultFile = true;
      hasVolume = false;
    } else if (IsSeparator(part[0])) {
      s.file = configFolder + part;
    } else if (part[0] == '.' || part.find(':') != std::string::npos) {
      s.file = part;
    } else {
      s.file = configFolder + "\\" + part;
    }
    if (hasVolume) {
      double d = ReadDecimalText(s.volumeText);
      if (d > 0.0) {
        s.volumePercent = true;
        s.volume = (static_cast<int32_t>(d < 100.0 ? d : 100.0) - 100) * 100;
        v.percentMode = true;
      } else {
        s.volume = ReadIntegerText(s.volumeText);
      }
    }
    std::string command = Read(file, "LVars", lvarKey.c_str(), "", kSlotValueSize);
    s.defaultCommandVar = command.empty();
    s.commandVar = command.empty() ? "kzo_xml_id_" + s.number : command;
    s.volumeVar = Read(file, "Volume_Variables", lvarKey.c_str(), "", kSlotValueSize);
    s.panVar = Read(file, "Pan_Variables", lvarKey.c_str(), "", kSlotValueSize);
    s.frequencyVar = Read(file, "Frequency_Variables", lvarKey.c_str(), "", kSlotValueSize);
  }
  std::string global = Read(file, "Config", "GlobalCommands", "KZOGlobals", kSlotValueSize);
  v.globalCommands = global.empty() ? "KZOGlobals" : global;
  EndProfileReads();
  v.keys = ListKeys(file, v.sections);
  ClassifyText(file, v);
  return v;
}

}  // namespace bench
