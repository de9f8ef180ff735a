// The scenario language: header lines, then timed actions, one per line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// cBench::Perform's table of what each does follows this order.
enum class eActionKind {
  Set, Expect, Key, Pause, Sound, SimStart, SimStop, View, ExpectMessage,
  Sim, Ramp, Click, ExpectSound, DeviceLost, DeviceBack, DeviceFail, End
};

// The state expect-sound asks of a slot's buffer.
enum class eSoundState : uint8_t { Idle, Once, Looping };

struct cAction {
  eActionKind kind = eActionKind::End;
  double seconds = 0.0;  // "at" time (0 for shell lines)
  int line = 0;          // line in the scenario file (0 for shell lines)
  std::string name;      // Set, Expect: the variable
  double value = 0.0;    // Set, Expect
  double tolerance = 0.0;
  bool on = false;           // Pause, Sound
  uint32_t key = 0;          // Key: the event number
  uint32_t parameter = 0;    // Key: its parameter; View: the event data
  std::string text;          // ExpectMessage; Click: the area; ExpectSound: the slot
  std::string unit;          // Sim, Ramp: the unit written ("" none)
  double to = 0.0;           // Ramp: the end value (value is the start)
  double overSeconds = 0.0;  // Ramp
  eSoundState sound = eSoundState::Idle;  // ExpectSound
  std::optional<double> volume, frequency;  // ExpectSound: the buffer's volume and rate, when asked
  double volumeTolerance = 0.0, frequencyTolerance = 0.0;
  int32_t device = -1;       // DeviceLost: 0 primary, 1 voice, -1 both
  uint32_t step = 0;         // DeviceFail: the DirectSound step
  int32_t code = 0;          // DeviceFail: the code it answers
  int32_t times = -1;        // DeviceFail: how many calls (-1: every call until "device back")
};

// Header settings of a scenario; relative paths are already made relative to the scenario's folder.
struct cScenarioHeader {
  std::optional<std::string> param;
  std::optional<std::string> simRoot;
  std::optional<std::string> hostVersion;
  std::optional<bool> simconnect;
  std::optional<uint32_t> rate;
  std::vector<std::string> xmlFiles;  // "xml FILE" lines, in order
  bool noXml = false;                 // "xml none": no XML gauges, not even the panel.cfg's
  std::vector<std::string> plots;     // "plot VAR" lines: simulator variables the timeline draws
};

struct cScenario {
  std::string path;
  cScenarioHeader header;
  std::vector<cAction> actions;  // in time order
  double endSeconds = 0.0;       // the "end" time, else the last action's time
};

// Reads a scenario file. On failure, error is "FILE:LINE: problem" (or "FILE: problem").
bool LoadScenario(const std::string& path, cScenario& scenario, std::string& error);
bool ParseScenarioText(const std::string& path, const std::string& text, cScenario& scenario, std::string& error);

// One action without its "at" (the shell's lines and the rest of an "at" line).
bool ParseAction(const std::string& text, cAction& action, std::string& problem);

struct cVerb;
// A line as a verb's parser sees it: its words and its whole text (for a verb taking the rest).
struct cVerbLine {
  const cVerb& verb;
  const std::vector<std::string>& words;
  const std::string& text;
};

// A verb of the language: its name (one word, or two as "device lost"), its form as the docs and
// the errors write it, how many words it takes (the verb's own included) and its parser, which
// sets the action's kind and fields. What an action does is cBench::Perform's, by kind.
struct cVerb {
  const char* name;
  const char* form;
  size_t leastWords;
  size_t mostWords;
  bool (*parse)(const cVerbLine& line, cAction& action, std::string& problem);
};
const cVerb* Verbs(size_t& count);
// The verb a line's words begin with; null when none.
const cVerb* FindVerb(const std::vector<std::string>& words);

// Splits a line into words: blanks separate, "double quotes" keep blanks, # starts a comment.
bool SplitWords(const std::string& text, std::vector<std::string>& words, std::string& problem);

// The action as a scenario line would write it (without "at").
std::string DescribeAction(const cAction& action);

const char* SoundStateName(eSoundState state);

// Key event names the language accepts besides numbers.
bool KeyEventByName(const std::string& name, uint32_t& number);
// The name of a key event number the language knows, "" otherwise.
std::string KeyEventName(uint32_t number);

// The DirectSound steps "device fail" refuses, by the software DirectSound's names for them
// (CooperativeLevel, Lock, ...; any case), numbered in its order.
bool DeviceStepByName(const std::string& name, uint32_t& step);
const char* DeviceStepName(uint32_t step);

}  // namespace bench
