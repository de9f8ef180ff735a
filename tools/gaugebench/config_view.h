// The sound configuration as the module reads it: the file the parameter names, the Config keys
// and every sound slot with its resolved file and variables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct cSlotView {
  int32_t index = 0;
  std::string number;  // "00", "01", ... "10", ...
  bool hasSoundKey = false;
  std::string soundValue;  // the Sound key's value as read
  std::string file;        // resolved as the module resolves it (Windows form)
  bool defaultFile = false;
  int32_t volume = 0;          // hundredths of a decibel
  bool volumePercent = false;  // the volume part was a percentage
  std::string volumeText;      // the volume part as written (empty without a comma)
  std::string commandVar;
  bool defaultCommandVar = false;
  std::string volumeVar, panVar, frequencyVar;  // empty when none
};

struct cIniKey {
  std::string section;
  std::string key;
  int line = 0;
  int sectionLine = 0;  // the header line of its section (0 before any)
};

struct cIniSection {
  std::string name;
  int line = 0;
};

// What the configuration file holds, before any INI rule: text, or what else it is.
enum class eFileText { kAbsent, kText, kEmpty, kUtf16WithMark, kUtf16WithoutMark, kBinary, kUnreadable };

struct cConfigView {
  bool hasParameter = false;
  std::string parameter;
  bool located = false;     // the module settles on a file in this run
  std::string candidate;    // the path the parameter names
  std::string configPath;   // the file in use (candidate or default)
  bool configExists = false;
  bool usedDefault = false;  // the candidate was missing and the default file is used
  std::string maxSoundsText;     // the value read (4 characters at most)
  std::string maxSoundsWritten;  // the value as the file has it
  bool maxSoundsPresent = false;
  int32_t maxSoundsRead = 10;  // before the limits
  int32_t maxSounds = 10;
  int32_t errorFlagRead = -1;
  int32_t errorFlag = -1;
  int32_t oldVolumeControlKey = 0;
  bool percentMode = false;   // after the table build
  std::string globalCommands = "KZOGlobals";
  std::string volumeVarIn, panVarIn, volumeVarOut, panVarOut, volumePlayed, panPlayed, loopPlayed, loopOut;
  std::vector<cSlotView> slots;
  std::vector<cIniKey> keys;  // every key line of the file, in order
  std::vector<cIniSection> sections;  // every section header line, in order
  eFileText text = eFileText::kAbsent;
  std::string textFinding;  // binary: what was found ("starts with \"RIFF\"", ...); unreadable: why
};

// Where the module is and where the simulator is, as the module sees them.
struct cModuleSetting {
  std::string modulePath;       // the gauge module file
  std::string simulatorFolder;  // the host executable's folder
  bool hasParameter = false;
  std::string parameter;
  bool locatesWithoutParameter = false;  // the host version lets the module use the default file
};

cConfigView ReadConfigView(const cModuleSetting& setting);

// The file the parameter names, by the module's rules (before the default file is considered).
std::string ConfigCandidate(const cModuleSetting& setting);

// The host file a Windows-form path names (case-insensitive match on POSIX); empty when none.
std::string ExistingFile(const std::string& path);

// The native path a Windows-form path names, matched without regard to case ("" when it cannot be formed).
std::string NativeFormOf(const std::string& path);
// What is under a path, to follow "is": "a file", "a folder", "a FIFO (named pipe)", "a device",
// "a socket", or "out of reach: a folder on its way cannot be read (...)"; "" when nothing is there.
std::string WhatIsThere(const std::string& path);

// A slot's number as its keys carry it: "00", "01", ... "10", ...
std::string SlotNumber(int32_t index);

// Windows-form path helpers.
std::string WithoutLastPart(const std::string& path);
std::string LastPart(const std::string& path);

}  // namespace bench
