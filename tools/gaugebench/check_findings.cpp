// gaugebench check, the judgement: from what the probe saw, the findings (errors, where the
// aircraft cannot work as meant, and warnings, where it likely does not) and each slot's verdict.
#include <algorithm>
#include <map>
#include <set>

#include "check.h"
#include "text.h"

namespace bench {

namespace {

constexpr int32_t kInaudibleVolume = -4000;  // hundredths of a decibel
constexpr uint32_t kMinRate = 100;           // what DirectSound takes
constexpr uint32_t kMaxRate = 200000;
constexpr uint32_t kMinBufferBytes = 4;           // DSBSIZE_MIN
constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;  // DSBSIZE_MAX
constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;
constexpr const char* kSoxHint = "convert it to 16-bit PCM: sox IN.wav -b 16 -e signed-integer OUT.wav";

// Slot keys are "Sound" or "Lvar" and the slot number; anything else in those sections is never read.
bool SlotKeyIndex(const std::string& key, const std::string& prefix, int32_t& index) {
  if (Lowered(key).rfind(Lowered(prefix), 0) != 0) return false;
  std::string digits = key.substr(prefix.size());
  if (digits.empty() || digits.size() > 3) return false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  index = std::stoi(digits);
  return digits == SlotNumber(index);
}

std::string Closest(const std::string& name, const std::vector<std::string>& known) {
  return ClosestName(name, std::set<std::string>(known.begin(), known.end()));
}

// Why a variable name the module reads is likely not the one the XML gauges write; empty when fine.
std::string NameProblem(const std::string& name) {
  if (name.find(';') != std::string::npos) {
    return "holds \";\": the INI format has no inline comments, so the comment is part of the name";
  }
  if (!name.empty() && (name.front() == ' ' || name.back() == ' ' || name.front() == '\t' || name.back() == '\t')) {
    return "begins or ends with a blank, which becomes part of the name";
  }
  if (name.find_first_of("\"'") != std::string::npos) return "holds a quote, which becomes part of the name";
  return "";
}

// The sample format inside an extensible record.
uint16_t SampleTag(const cWaveFacts& f) {
  if (f.formatTag != kTagExtensible || f.formatRecord.size() < 18 + 8) return f.formatTag;
  return static_cast<uint16_t>(f.formatRecord[18 + 6] | f.formatRecord[18 + 7] << 8);
}

std::string FormatText(const cWaveFacts& f) {
  return FormatTagName(f.formatTag) + ", " + ChannelText(f.channels) + ", " + std::to_string(f.bits) + " bits, " +
         std::to_string(f.rate) + " Hz";
}

// Why DirectSound refuses a format the WAV reader took, in the file's own terms, with the fix.
std::string RefusalReason(const cWaveFacts& f) {
  const uint16_t tag = SampleTag(f);
  if (tag != kTagPcm && tag != kTagFloat) {
    return FormatTagName(tag) + " samples are compressed, which DirectSound does not play: " + kSoxHint;
  }
  if (f.channels < 1 || f.bits == 0 || f.bits % 8 != 0 || f.blockAlign != f.channels * (f.bits / 8)) {
    return "its header is damaged: block align " + std::to_string(f.blockAlign) + " where " + ChannelText(f.channels) +
           " of " + std::to_string(f.bits) + " bits take " + std::to_string(f.channels * (f.bits / 8)) +
           "; save the file again from the sound editor so that its header is rewritten";
  }
  if (f.rate < kMinRate || f.rate > kMaxRate) {
    return "its rate " + std::to_string(f.rate) + " Hz is outside the 100 to 200000 Hz DirectSound takes: "
           "sox IN.wav -r 44100 -b 16 -e signed-integer OUT.wav";
  }
  if (f.channels > 2) {
    return "DirectSound here plays 1 or 2 channels: sox IN.wav -c 2 -b 16 -e signed-integer OUT.wav";
  }
  if (tag == kTagPcm && f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32) {
    return std::to_string(f.bits) + "-bit PCM is no size DirectSound plays: " + kSoxHint;
  }
  if (tag == kTagFloat && f.bits != 32) {
    return std::to_string(f.bits) + "-bit float is no size DirectSound plays: " + kSoxHint;
  }
  if (f.dataBytes > kMaxBufferBytes) {
    return "its data is " + std::to_string(f.dataBytes >> 20) + " MB, more than the 256 MB a DirectSound buffer "
           "holds: cut it into shorter sounds";
  }
  if (f.dataBytes < kMinBufferBytes || f.dataBytes < f.blockAlign) {
    return "its data holds " + std::to_string(f.dataBytes) + " bytes, less than one frame: DirectSound makes no "
           "buffer of it; export the sound again";
  }
  // The format itself is one DirectSound takes: the module's message box holds the device's code.
  return "DirectSound refused the buffer (its code is in the module's message)";
}

// What of a format the bench plays but the simulator's DirectSound may refuse; "" when nothing.
std::string MayBeRefused(const cWaveFacts& f) {
  const uint16_t tag = SampleTag(f);
  if (f.rate < kMinRate || f.rate > kMaxRate) {
    return "has the rate " + std::to_string(f.rate) + " Hz, outside the 100 to 200000 Hz DirectSound takes";
  }
  if (f.channels > 2) return "holds " + ChannelText(f.channels);
  if (tag == kTagFloat) return "holds IEEE float samples";
  if (f.formatTag == kTagExtensible) return "uses the extensible format record";
  if (tag == kTagPcm && f.bits > 16) return "holds " + std::to_string(f.bits) + "-bit PCM samples";
  if (tag != kTagPcm) return "holds " + FormatTagName(f.formatTag) + " samples";
  return "";
}

class cJudge {
 public:
  cJudge(const cCheckFacts& facts, cCheckReport& report) : f_(facts), v_(facts.view), r_(report) {}

  void Run() {
    Configuration();
    Slots();
    VolumeUnits();
    SharedNames();
    Keys();
    VariableNames();
    for (const cPanelFinding& p : f_.panel) {
      Error(PanelFindingText(p));
      ++r_.aircraftErrors;
    }
    // Gauges of the panel the bench cannot run (cabinets, C gauges) may write what the XML does not.
    bool unseenGauges = false;
    for (const cPanelGauge& g : f_.xml.panel.gauges) {
      unseenGauges = unseenGauges || g.kind == ePanelGaugeKind::Cabinet || g.kind == ePanelGaugeKind::OtherModule;
    }
    if (unseenGauges && f_.xmlNames.empty()) {
      Warn("the panel.cfg's gauges are in cabinet files or C gauge modules, which the bench does not run: which "
           "slots they play is not checked (unpack the XML gauges into folders of the cabinets' names)");
    }
    for (cFinding x : f_.xmlLint) {
      if (x.unplayed && f_.scenarioWrites.count(Lowered(x.variable)) != 0) continue;  // the scenario plays it
      if (x.unplayed && unseenGauges) {
        x.error = false;
        x.text += " (unless a cabinet or C gauge of the panel.cfg, which the bench does not run, writes it)";
      }
      if (x.error) {
        Error(FindingText(x));
        ++r_.aircraftErrors;
      } else if (f_.built) {  // names against a slot table that does not exist mean nothing
        Warn(FindingText(x));
      }
    }
  }

 private:
  void Error(const std::string& text) { r_.findings.push_back({eSeverity::Error, text}); }
  void Warn(const std::string& text) { r_.findings.push_back({eSeverity::Warning, text}); }

  void Configuration() {
    const cSetup& setup = f_.setup;
    if (!v_.located) {
      char version[48];
      std::snprintf(version, sizeof version, "%u.%u.%u.%u", setup.host.version[0], setup.host.version[1],
                    setup.host.version[2], setup.host.version[3]);
      const std::string from = setup.panelCfg.empty() ? "" : " from panel.cfg (its errors below say why)";
      Error("the module built no sound slot table: it got no parameter string" + from +
            ", and without one this host (version " + version + ") reads no configuration, so nothing plays; give "
            "the configuration file as the sound gauge's parameter in panel.cfg (or --param)");
    } else {
      // A parameter from panel.cfg that names no file is said with its line by the panel's lint.
      if (v_.usedDefault && setup.paramLine == 0) {
        Error("the configuration file " + v_.candidate + " does not exist: the module uses " + v_.configPath +
              " instead (\"Config File Not Found\"); correct the parameter");
      }
      switch (v_.text) {
        case eFileText::kEmpty:
          Error(v_.configPath + " is empty: the module finds no keys in it and runs every slot on its defaults");
          break;
        case eFileText::kUnreadable:
          Error(v_.configPath + " cannot be read (" + v_.textFinding + "): the module finds no keys in it and runs "
                "every slot on its defaults; let the simulator's user read it");
          break;
        case eFileText::kUtf16WithoutMark:
          Error(v_.configPath + " is UTF-16 text without a byte-order mark: the module cannot read it; save it as "
                "ANSI (plain 8-bit) text");
          break;
        case eFileText::kBinary:
          Error(v_.configPath + " is not INI text (" + v_.textFinding + "): the module finds no keys in it");
          break;
        default:
          break;
      }
      if (!f_.built) {
        std::string said;
        for (const subst_host::cMessageBox& b : f_.startBoxes) {
          if (b.icon != 0) said += (said.empty() ? "; it said: " : " / ") + b.text;
        }
        std::replace(said.begin(), said.end(), '\n', ' ');
        Error("the module built no sound slot table within " + std::to_string(f_.startUpdates) +
              " updates, reading its configuration from " + v_.configPath + said);
      }
    }
    if (f_.built && (f_.oldVolumeControl != 0.0) != v_.percentMode) {
      Warn("the module's Old Volume Control (" + NumberText(f_.oldVolumeControl) + ") differs from what the file gives");
    }
    if (v_.maxSoundsWritten.size() > v_.maxSoundsText.size()) {
      Warn("MaxSounds \"" + v_.maxSoundsWritten + "\": only its first four characters are read (\"" + v_.maxSoundsText + "\")");
    }
    if (v_.maxSoundsRead > 1000) Warn("MaxSounds \"" + v_.maxSoundsText + "\" is cut to 1000 (the most the module keeps)");
    if (v_.maxSoundsRead < 0) Warn("MaxSounds \"" + v_.maxSoundsText + "\" is negative: the module keeps 1 sound");
    if (v_.located && v_.maxSounds == 0) {
      Error(v_.maxSoundsText.empty()
                ? std::string("MaxSounds is empty: the module keeps no sound, so nothing can ever play; write the "
                              "number of sounds (MaxSounds=4)")
                : "MaxSounds \"" + v_.maxSoundsText + "\" reads as 0" +
                      (v_.maxSoundsText.find_first_of("0123456789") == std::string::npos ? " (it holds no number)" : "") +
                      ": the module keeps no sound, so nothing can ever play; write the number of sounds (MaxSounds=4)");
    }
    if (v_.errorFlagRead != v_.errorFlag) {
      Warn("ErrorFlag " + std::to_string(v_.errorFlagRead) + " is not allowed (1 to 99 are command codes): -1 is used");
    }
  }

  void CannotPlay(const std::string& what, size_t count, const std::string& text) {
    r_.cannotPlay.push_back(what);
    r_.cannotPlayCount += count;
    Error(text);
  }

  void Slots() {
    r_.verdicts.assign(v_.slots.size(), eSlotVerdict::NotLoaded);
    if (!f_.built) return;  // without a slot table nothing of a slot is loaded or played
    for (size_t i = 0; i < v_.slots.size(); ++i) {
      const cSlotView& s = v_.slots[i];
      const cSlotProbe& p = f_.slots[i];
      const cWaveFacts& w = f_.waves[i];
      const size_t last = KeylessRunEnd(f_, i);
      if (KeylessSlot(s, p) && last > i) {
        for (size_t k = i; k <= last; ++k) r_.verdicts[k] = eSlotVerdict::CannotPlay;
        CannotPlay(s.number + " to " + v_.slots[last].number, last - i + 1,
                   "slots " + s.number + " to " + v_.slots[last].number + ": no keys and no default files: they cannot play");
        i = last;
        continue;
      }
      std::string why;
      const bool readable = !p.native.empty() && w.opened && w.code == 0;
      if (p.native.empty()) {
        why = p.notAFile.empty()                     ? "the file " + s.file + " does not exist"
              : p.notAFile.rfind("out of reach", 0) == 0 ? s.file + " is " + p.notAFile
                                                         : s.file + " is " + p.notAFile + ", not a sound file";
      } else if (!readable) {
        why = "the WAV reader refuses " + s.file + ": " + WaveCodeText(w.code) + (w.damage.empty() ? "" : " (" + w.damage + ")");
      }
      if (p.unanswered) {
        r_.verdicts[i] = eSlotVerdict::Unanswered;
        ++r_.unanswered;
      } else if (p.loaded && why.empty()) {
        r_.verdicts[i] = eSlotVerdict::Plays;
      } else {
        r_.verdicts[i] = eSlotVerdict::CannotPlay;
        if (why.empty()) {
          why = p.answer == 0.0 && !p.bufferSeen && p.boxes.empty()
                    ? "the module answered the load of " + s.file + " but the device holds no buffer for it"
                    : "the audio device refuses the format of " + s.file + " (" + FormatText(w) + "): " + RefusalReason(w);
        }
        CannotPlay(s.number, 1, "slot " + s.number + ": " + why);
      }
      if (!why.empty() && r_.verdicts[i] != eSlotVerdict::CannotPlay) Warn("slot " + s.number + ": " + why);
      if (readable && r_.verdicts[i] != eSlotVerdict::CannotPlay) {
        const std::string risk = MayBeRefused(w);
        if (!risk.empty()) {
          Warn("slot " + s.number + ": " + s.file + " " + risk + ", which the simulator's DirectSound may refuse: " + kSoxHint);
        }
      }
      if (s.volumePercent && v_.oldVolumeControlKey == 0) {
        Warn("slot " + s.number + ": the volume \"" + s.volumeText +
             "\" is a percentage, which switches every volume variable of the module to percent (Old Volume Control 1)");
      }
      if (s.volume < kInaudibleVolume) {
        char db[32];
        std::snprintf(db, sizeof db, "%.1f", s.volume / 100.0);
        Warn("slot " + s.number + ": its volume " + std::to_string(s.volume) + " is " + db +
             " dB, too quiet to be heard over the cockpit (0 is full, -1000 sounds about half as loud" +
             (s.volumePercent ? "; as a percentage 1 is 1 dB below full, so 50 is -50 dB)" : ")"));
      }
      if (s.hasSoundKey && s.soundValue.find(';') != std::string::npos) {
        Warn("slot " + s.number + ": [Sounds] Sound" + s.number + " holds \";\": the INI format has no inline comments, "
             "so the comment is part of the file name or the volume");
      }
    }
  }

  // The slots are built from the highest index down; a percentage switches the unit on the way,
  // after the volume variables of the higher slots were set in hundredths of a decibel.
  void VolumeUnits() {
    bool percent = v_.oldVolumeControlKey != 0;
    for (size_t i = v_.slots.size(); i-- > 0;) {
      const cSlotView& s = v_.slots[i];
      if (s.volumePercent) percent = true;
      if (!s.volumeVar.empty() && !percent && v_.percentMode) {
        Warn("slot " + s.number + ": its volume variable " + s.volumeVar + " is set to " + std::to_string(s.volume) +
             " in hundredths of a decibel before a lower slot's percentage switches the unit; read as a percentage "
             "it makes the sound silent until a gauge writes a percentage into it");
      }
    }
  }

  void SharedNames() {
    std::map<std::string, std::vector<std::string>> byCommand, byFile;
    for (const cSlotView& s : v_.slots) {
      byCommand[Lowered(s.commandVar)].push_back(s.number);
      if (!s.defaultFile || s.hasSoundKey) byFile[Lowered(s.file)].push_back(s.number);
    }
    auto list = [](const std::vector<std::string>& numbers) {
      std::string out;
      for (size_t i = 0; i < numbers.size(); ++i) out += (i == 0 ? "" : i + 1 == numbers.size() ? " and " : ", ") + numbers[i];
      return out;
    };
    for (const auto& [name, numbers] : byCommand) {
      if (numbers.size() > 1) {
        Warn("slots " + list(numbers) + " share the command variable " + name + ": a command to one is a command to all");
      }
    }
    for (const auto& [name, numbers] : byFile) {
      if (numbers.size() > 1) {
        Warn("slots " + list(numbers) + " name the same file " + name +
             ": they share one sound, so stopping or changing one does it to all");
      }
    }
  }

  struct cSection {
    const char* name;
    const char* prefix;  // slot keys; null for [Config]
  };

  // Sections and keys the module never reads.
  void Keys() {
    static const cSection kSections[] = {{"Config", nullptr},       {"Sounds", "Sound"},       {"LVars", "Lvar"},
                                         {"Volume_Variables", "Lvar"}, {"Pan_Variables", "Lvar"}, {"Frequency_Variables", "Lvar"}};
    static const std::vector<std::string> kConfigKeys = {"MaxSounds",    "ErrorFlag",       "VolumeVarIn",  "PanVarIn",
                                                         "VolumeVarOut", "PanVarOut",       "VolumePlayed", "PanPlayed",
                                                         "LoopPlayed",   "LoopOut",         "OldVolumeControl",
                                                         "GlobalCommands"};
    std::vector<std::string> sectionNames;
    for (const cSection& sec : kSections) sectionNames.push_back(sec.name);
    auto known = [&](const std::string& name) -> const cSection* {
      for (const cSection& sec : kSections) {
        if (Lowered(name) == Lowered(sec.name)) return &sec;
      }
      return nullptr;
    };
    // The reader takes the first section of a name; the keys of a later one are never seen.
    std::map<std::string, int> sectionFirst;
    std::set<int> ignoredSections;
    const bool text = v_.text != eFileText::kEmpty && v_.text != eFileText::kBinary &&
                      v_.text != eFileText::kUtf16WithoutMark && v_.text != eFileText::kUnreadable;
    for (const cIniSection& sec : text ? v_.sections : std::vector<cIniSection>{}) {
      auto [first, inserted] = sectionFirst.try_emplace(Lowered(sec.name), sec.line);
      if (!inserted) {
        Warn("[" + sec.name + "] on line " + std::to_string(sec.line) + " repeats the section of line " +
             std::to_string(first->second) + ": the module never reads its keys");
        ignoredSections.insert(sec.line);
        continue;
      }
      if (known(sec.name) != nullptr) continue;
      ignoredSections.insert(sec.line);
      const std::string hint = Closest(sec.name, sectionNames);
      Error("[" + sec.name + "] (line " + std::to_string(sec.line) + ") is not a section the module reads: " +
            (hint.empty() ? std::string("the sections are [Config], [Sounds], [LVars], [Volume_Variables], "
                                        "[Pan_Variables] and [Frequency_Variables]")
                          : "did you mean [" + hint + "]?"));
    }
    std::map<std::string, int> firstLine;
    std::map<std::string, std::set<int32_t>> present;  // folded section -> slot indices with a key
    for (const cIniKey& k : text ? v_.keys : std::vector<cIniKey>{}) {
      if (ignoredSections.count(k.sectionLine) != 0) continue;
      const std::string section = Lowered(k.section);
      const std::string id = section + "/" + Lowered(k.key);
      auto seen = firstLine.find(id);
      if (seen != firstLine.end()) {
        Warn("[" + k.section + "] " + k.key + " appears on lines " + std::to_string(seen->second) + " and " +
             std::to_string(k.line) + ": only the first is read");
        continue;
      }
      firstLine[id] = k.line;
      const cSection* match = known(k.section);
      if (match == nullptr) {
        Error(k.key + " (line " + std::to_string(k.line) + ") is outside any section: the module never reads it");
        continue;
      }
      const std::string where = "[" + k.section + "] " + k.key + " (line " + std::to_string(k.line) + ")";
      if (match->prefix == nullptr) {
        bool read = false;
        for (const std::string& key : kConfigKeys) read = read || Lowered(key) == Lowered(k.key);
        if (!read) {
          const std::string hint = Closest(k.key, kConfigKeys);
          Error(where + " is not a key the module reads" + (hint.empty() ? std::string() : ": did you mean " + hint + "?"));
        }
        continue;
      }
      int32_t index;
      if (!SlotKeyIndex(k.key, match->prefix, index)) {
        // A slip in the prefix or a number without its leading zero: name the key meant.
        const size_t digits = k.key.find_last_not_of("0123456789") + 1;
        std::string hint;
        const std::string prefix = k.key.substr(0, digits);
        const bool closePrefix = Lowered(prefix) == Lowered(match->prefix) || !Closest(prefix, {match->prefix}).empty();
        if (digits < k.key.size() && k.key.size() - digits <= 3 && closePrefix) {
          hint = match->prefix + SlotNumber(std::stoi(k.key.substr(digits)));
        }
        Error(where + " is never read: slot keys are " + match->prefix + "00, " + match->prefix + "01, ... " +
              match->prefix + "10, ..." + (hint.empty() ? std::string() : "; did you mean " + hint + "?"));
        continue;
      }
      if (index >= v_.maxSounds) {
        Error("[" + k.section + "] " + k.key + " (line " + std::to_string(k.line) + ") is beyond MaxSounds " +
              std::to_string(v_.maxSounds) + ": never read; raise MaxSounds to " + std::to_string(index + 1) +
              " or more");
        continue;
      }
      present[section].insert(index);
    }
    for (const cSlotView& s : v_.slots) {
      const bool sound = present["sounds"].count(s.index) != 0;
      const bool command = present["lvars"].count(s.index) != 0;
      bool control = false;
      for (const char* sec : {"volume_variables", "pan_variables", "frequency_variables"}) {
        control = control || present[sec].count(s.index) != 0;
      }
      if (sound && !command) {
        Warn("slot " + s.number + " has [Sounds] Sound" + s.number + " but no [LVars] Lvar" + s.number +
             ": it listens on the default kzo_xml_id_" + s.number);
      }
      if (!sound && (command || control)) {
        Warn("slot " + s.number + " has variables but no [Sounds] Sound" + s.number + ": it plays the default file " + s.file);
      }
      if (!command && control && sound) Warn("slot " + s.number + " has control variables but no [LVars] Lvar" + s.number);
    }
    // Without one command variable of its own, no sound answers to the aircraft's own names.
    bool anyCommandVar = false;
    for (const cSlotView& s : v_.slots) anyCommandVar = anyCommandVar || !s.defaultCommandVar;
    if (v_.configExists && !v_.slots.empty() && !anyCommandVar && text) {
      Error("no slot has a command variable of its own ([LVars] is missing or misspelt): every slot listens on its "
            "default kzo_xml_id_NN, which the aircraft's XML gauges do not write");
    }
  }

  // Variable names the XML gauges cannot match.
  void VariableNames() {
    std::vector<std::pair<std::string, std::string>> names = {
        {"[Config] VolumeVarIn", v_.volumeVarIn},   {"[Config] PanVarIn", v_.panVarIn},
        {"[Config] VolumeVarOut", v_.volumeVarOut}, {"[Config] PanVarOut", v_.panVarOut},
        {"[Config] VolumePlayed", v_.volumePlayed}, {"[Config] PanPlayed", v_.panPlayed},
        {"[Config] LoopPlayed", v_.loopPlayed},     {"[Config] LoopOut", v_.loopOut},
        {"[Config] GlobalCommands", v_.globalCommands}};
    for (const cSlotView& s : v_.slots) {
      if (!s.defaultCommandVar) names.push_back({"[LVars] Lvar" + s.number, s.commandVar});
      names.push_back({"[Volume_Variables] Lvar" + s.number, s.volumeVar});
      names.push_back({"[Pan_Variables] Lvar" + s.number, s.panVar});
      names.push_back({"[Frequency_Variables] Lvar" + s.number, s.frequencyVar});
    }
    for (const auto& [key, name] : names) {
      const std::string problem = NameProblem(name);
      if (!problem.empty()) Warn(key + ": the variable name \"" + name + "\" " + problem);
    }
  }

  const cCheckFacts& f_;
  const cConfigView& v_;
  cCheckReport& r_;
};

}  // namespace

size_t cCheckReport::Count(eSeverity severity) const {
  return static_cast<size_t>(std::count_if(findings.begin(), findings.end(),
                                           [&](const cCheckFinding& f) { return f.severity == severity; }));
}

cCheckReport JudgeCheck(const cCheckFacts& facts) {
  cCheckReport report;
  cJudge(facts, report).Run();
  return report;
}

}  // namespace bench
