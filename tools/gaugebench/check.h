// gaugebench check in three steps: the probe runs the module and collects what it did, the
// judgement turns those facts into findings with their severity, the report prints both.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "aircraft.h"
#include "bench.h"

namespace bench {

// What the module did with one slot's sound when asked to load it.
struct cSlotProbe {
  std::string native;    // the file found ("" when none)
  std::string notAFile;  // what is under the name instead of a file ("a folder", ...)
  bool skipped = false;     // not asked: a slot without keys whose default file is missing
  bool loadTried = false;   // the module answered the load
  bool loaded = false;      // ... and holds the sound: no failure, and its buffer where it can be seen
  bool unanswered = false;  // the load command stayed in the variable: the module's audio has not started
  bool bufferSeen = false;
  double answer = 0.0;  // the command variable after the load
  std::vector<std::string> boxes;
};

struct cCheckFacts {
  cSetup setup;
  cConfigView view;
  std::vector<cWaveFacts> waves;
  std::vector<cSlotProbe> slots;
  bool built = false;         // the module built its slot table
  uint32_t startUpdates = 0;  // updates it took (or waited in vain)
  bool audioStarted = false;
  std::vector<subst_host::cMessageBox> startBoxes;
  double oldVolumeControl = 0.0;
  cXmlPlan xml;
  std::vector<std::string> xmlNames;
  std::vector<cFinding> xmlLint;
  std::vector<cPanelFinding> panel;
  std::set<std::string> scenarioWrites;  // variables a scenario's "set" actions write (folded)
};

// Runs the module with the XML gauges held back, so that its answer to each load is its own.
bool ProbeModule(const cSetup& setup, cCheckFacts& facts, std::string& error);

enum class eSeverity { Error, Warning };

struct cCheckFinding {
  eSeverity severity = eSeverity::Warning;
  std::string text;
};

enum class eSlotVerdict { Plays, CannotPlay, Unanswered, NotLoaded };

struct cCheckReport {
  std::vector<cCheckFinding> findings;
  std::vector<eSlotVerdict> verdicts;  // by slot
  std::vector<std::string> cannotPlay;  // slot numbers and ranges, for the result line
  size_t cannotPlayCount = 0;
  size_t unanswered = 0;
  size_t aircraftErrors = 0;  // of the panel.cfg and the XML gauges
  size_t Count(eSeverity severity) const;
};

cCheckReport JudgeCheck(const cCheckFacts& facts);
void PrintCheck(const cCheckFacts& facts, const cCheckReport& report);

inline std::string ChannelText(uint16_t channels) {
  return channels == 1 ? "1 channel" : std::to_string(channels) + " channels";
}

// A slot with no key in any section whose default file is missing: many are listed as one.
bool KeylessSlot(const cSlotView& slot, const cSlotProbe& probe);
// The last slot of the run of keyless slots from first on.
size_t KeylessRunEnd(const cCheckFacts& facts, size_t first);

}  // namespace bench
