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

#include "config/config_rules.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace bench {

namespace {


std::string Read(const std::string& file, const char* section, const char* key, const char* defaultValue,
                 uint32_t size) {
  std::string out(size, '\0');
  uint32_t n = ReadProfileString(section, key, defaultValue, out.data(), size, file.c_str());
  out.resize(n);
  return out;
}

int32_t ReadIntegerKey(const std::string& file, const char* key, int32_t defaultValue) {
  std::string text = Read(file, kSectionConfig, key, "", kIntegerSize);
  return text.empty() ? defaultValue : ReadInteger(text.c_str());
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

std::string SlotNumber(int32_t index) {
  char text[16];
  SlotNumberText(index, text, sizeof text);
  return text;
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
  // The module keeps its paths in texts of 259 characters: the parameter and what it resolves to
  // are cut there.
  const cPathText moduleFolder(WithoutLastPart(setting.modulePath).c_str());
  const cPathText simulatorFolder(setting.simulatorFolder.c_str());
  const bool named = setting.hasParameter && !setting.parameter.empty();
  const cPathText parameter(named ? setting.parameter.c_str() : "");
  cPathText candidate;
  ConfigCandidatePath(parameter.c_str(), simulatorFolder.c_str(), moduleFolder.c_str(), candidate);
  return candidate.c_str();
}

cConfigView ReadConfigView(const cModuleSetting& setting) {
  cConfigView v;
  v.hasParameter = setting.hasParameter;
  v.parameter = setting.parameter;
  cPathText defaultPath;
  DefaultConfigurationPath(cPathText(setting.modulePath.c_str()).c_str(), defaultPath);
  const std::string defaultFile = defaultPath.c_str();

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

  v.maxSoundsText = Read(file, kSectionConfig, "MaxSounds", kDefaultMaxSounds, kMaxSoundsSize);
  v.maxSoundsWritten = Read(file, kSectionConfig, "MaxSounds", "\x01", kVariableNameSize);
  v.maxSoundsPresent = !v.maxSoundsWritten.starts_with("\x01");
  if (!v.maxSoundsPresent) v.maxSoundsWritten = v.maxSoundsText;
  v.maxSoundsRead = ReadInteger(v.maxSoundsText.c_str());
  v.maxSounds = LimitMaxSounds(v.maxSoundsRead);
  v.errorFlagRead = ReadIntegerKey(file, "ErrorFlag", kDefaultErrorFlag);
  v.errorFlag = KeptErrorFlag(v.errorFlagRead);
  // In the order of kVariableKeys.
  std::string* const names[] = {&v.volumeVarIn,  &v.panVarIn,  &v.volumeVarOut, &v.panVarOut,
                                &v.volumePlayed, &v.panPlayed, &v.loopPlayed,   &v.loopOut};
  static_assert(std::size(names) == std::size(kVariableKeys), "one view per variable key");
  for (std::size_t i = 0; i < std::size(kVariableKeys); ++i) {
    const cVariableKey& k = kVariableKeys[i];
    std::string text = Read(file, kSectionConfig, k.key, k.defaultName, kVariableNameSize);
    *names[i] = text.empty() ? k.defaultName : text;
  }
  v.oldVolumeControlKey = ReadIntegerKey(file, "OldVolumeControl", kDefaultOldVolumeControl);
  v.percentMode = v.oldVolumeControlKey != 0;

  const cPathText configFolder(WithoutLastPart(cPathText(file.c_str()).c_str()).c_str());
  v.slots.resize(static_cast<size_t>(v.maxSounds));
  for (int32_t i = v.maxSounds - 1; i >= 0; --i) {
    cSlotView& s = v.slots[static_cast<size_t>(i)];
    s.index = i;
    s.number = SlotNumber(i);
    const std::string soundKey = "Sound" + s.number;
    const std::string lvarKey = "Lvar" + s.number;
    std::string value = Read(file, kSectionSounds, soundKey.c_str(), "", kSlotValueSize);
    s.hasSoundKey = !Read(file, kSectionSounds, soundKey.c_str(), "\x01", kSlotValueSize).starts_with("\x01");
    s.soundValue = value;
    char part[kSlotValueSize];
    std::snprintf(part, sizeof part, "%s", value.c_str());
    const char* volumeText = SplitSoundValue(part);
    if (volumeText != nullptr) s.volumeText = volumeText;
    cPathText soundFile;
    s.defaultFile = !ResolveSoundFile(part, s.number.c_str(), configFolder.c_str(), soundFile);
    s.file = soundFile.c_str();
    if (!s.defaultFile && volumeText != nullptr) {
      const cSlotVolume volume = ReadSlotVolume(volumeText);
      s.volume = volume.volume;
      s.volumePercent = volume.percent;
      if (volume.percent) v.percentMode = true;
    }
    std::string command = Read(file, kSectionLVars, lvarKey.c_str(), "", kSlotValueSize);
    s.defaultCommandVar = command.empty();
    cPathText defaultCommand;
    DefaultCommandName(s.number.c_str(), defaultCommand);
    s.commandVar = command.empty() ? std::string(defaultCommand.c_str()) : command;
    s.volumeVar = Read(file, kSectionVolumeVariables, lvarKey.c_str(), "", kSlotValueSize);
    s.panVar = Read(file, kSectionPanVariables, lvarKey.c_str(), "", kSlotValueSize);
    s.frequencyVar = Read(file, kSectionFrequencyVariables, lvarKey.c_str(), "", kSlotValueSize);
  }
  std::string global = Read(file, kSectionConfig, "GlobalCommands", kDefaultGlobalCommands, kSlotValueSize);
  v.globalCommands = global.empty() ? kDefaultGlobalCommands : global;
  EndProfileReads();
  v.keys = ListKeys(file, v.sections);
  ClassifyText(file, v);
  return v;
}

}  // namespace bench
