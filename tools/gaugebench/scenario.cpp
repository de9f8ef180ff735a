// The scenario language: splitting lines into words, header lines and timed actions.
#include "scenario.h"
#include "text.h"

#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "options.h"
#include "subst_host/host.h"

namespace bench {

namespace {

struct cKeyName {
  const char* name;
  uint32_t number;
};

// The host key events the module listens to, by the names the docs use.
constexpr cKeyName kKeyNames[] = {
    {"SOUND_TOGGLE", 65552},
    {"SOUND_SET", 65692},
    {"SOUND_ON", 66062},
    {"SOUND_OFF", 66063},
};

// The steps of the software DirectSound's fault injection, in its order.
constexpr const char* kDeviceSteps[] = {"Create",        "CooperativeLevel", "PrimaryBuffer", "PrimaryFormat",
                                        "SecondaryBuffer", "Lock",           "Play",          "SetVolume",
                                        "SetPan",        "GetVolume",        "GetPan",        "GetStatus",
                                        "Restore"};

struct cCodeName {
  const char* name;
  uint32_t code;
};

// DirectSound's codes by name, for "device fail".
constexpr cCodeName kCodeNames[] = {
    {"DSERR_ALLOCATED", 0x8878000Au},    {"DSERR_BADFORMAT", 0x88780064u},       {"DSERR_BUFFERLOST", 0x88780096u},
    {"DSERR_INVALIDCALL", 0x88780032u},  {"DSERR_INVALIDPARAM", 0x80070057u},    {"DSERR_NODRIVER", 0x88780078u},
    {"DSERR_OUTOFMEMORY", 0x8007000Eu},  {"DSERR_PRIOLEVELNEEDED", 0x88780046u}, {"DSERR_GENERIC", 0x80004005u},
    {"E_FAIL", 0x80004005u},
};

// A 32-bit event word: decimal or 0x hex; negative numbers wrap as the host passes them.
bool ParseWord32(const std::string& text, uint32_t& out) {
  if (text.empty()) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  bool negative = begin[0] == '-';
  const char* digits = negative ? begin + 1 : begin;
  if (*digits < '0' || *digits > '9') return false;
  unsigned long long v = std::strtoull(digits, &end, 0);
  if (*end != '\0') return false;
  if (negative ? v > 0x80000000ull : v > 0xFFFFFFFFull) return false;
  out = negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(v)) : static_cast<uint32_t>(v);
  return true;
}

bool ParseOnOff(const std::string& text, bool& out) {
  std::string t = Lowered(text);
  if (t == "on") {
    out = true;
    return true;
  }
  if (t == "off") {
    out = false;
    return true;
  }
  return false;
}

// The rest of a header line as one text: surrounding quotes removed, blanks inside kept.
bool RestOfLine(const std::string& rest, std::string& out, std::string& problem) {
  std::string t = Trimmed(rest);
  size_t hash = std::string::npos;
  if (!t.empty() && t[0] == '"') {
    size_t close = t.find('"', 1);
    if (close == std::string::npos) {
      problem = "unclosed quote";
      return false;
    }
    std::string after = Trimmed(t.substr(close + 1));
    if (!after.empty() && after[0] != '#') {
      problem = "text after the closing quote";
      return false;
    }
    out = t.substr(1, close - 1);
    return true;
  }
  hash = t.find('#');
  out = Trimmed(hash == std::string::npos ? t : t.substr(0, hash));
  return true;
}

std::string Quoted(const std::string& name) {
  bool plain = !name.empty();
  for (char c : name) plain = plain && !std::isspace(static_cast<unsigned char>(c)) && c != '"' && c != '#';
  return plain ? name : "\"" + name + "\"";
}

bool ParseTolerance(const std::vector<std::string>& words, size_t at, double& tolerance, std::string& problem) {
  if (at >= words.size()) return true;
  std::string t = words[at];
  std::string number;
  const std::string plusMinus = "\xC2\xB1";  // the ± sign in UTF-8
  if (t.compare(0, plusMinus.size(), plusMinus) == 0) {
    number = t.substr(plusMinus.size());
  } else if (t.compare(0, 2, "+-") == 0) {
    number = t.substr(2);
  } else {
    problem = "expected a tolerance (\xC2\xB1TOL or +-TOL) after the value, found \"" + t + "\"";
    return false;
  }
  size_t end = at + 1;
  if (number.empty() && end < words.size()) number = words[end++];
  if (end != words.size()) {
    problem = "unexpected text after the tolerance";
    return false;
  }
  if (!ParseNumber(number, tolerance) || tolerance < 0.0) {
    problem = "the tolerance \"" + number + "\" is not a number of at least 0";
    return false;
  }
  return true;
}

bool NeedWords(const std::vector<std::string>& words, size_t least, size_t most, const char* form,
               std::string& problem) {
  if (words.size() < least || words.size() > most) {
    problem = std::string("expected \"") + form + "\"";
    return false;
  }
  return true;
}

bool ParseDeviceAction(const std::vector<std::string>& words, cAction& action, std::string& problem) {
  const std::string what = words.size() > 1 ? Lowered(words[1]) : "";
  if (what == "lost") {
    if (!NeedWords(words, 2, 3, "device lost [primary|voice]", problem)) return false;
    action.kind = eActionKind::DeviceLost;
    if (words.size() == 3) {
      const std::string which = Lowered(words[2]);
      if (which != "primary" && which != "voice") {
        problem = "expected primary or voice, found \"" + words[2] + "\"";
        return false;
      }
      action.device = which == "primary" ? 0 : 1;
    }
    return true;
  }
  if (what == "back") {
    if (!NeedWords(words, 2, 2, "device back", problem)) return false;
    action.kind = eActionKind::DeviceBack;
    return true;
  }
  if (what == "fail") {
    if (!NeedWords(words, 4, 5, "device fail STEP CODE [TIMES]", problem)) return false;
    action.kind = eActionKind::DeviceFail;
    if (!DeviceStepByName(words[2], action.step)) {
      std::string names;
      for (const char* n : kDeviceSteps) names += std::string(names.empty() ? "" : ", ") + n;
      problem = "unknown DirectSound step \"" + words[2] + "\" (one of " + names + ")";
      return false;
    }
    uint32_t code = 0;
    bool named = false;
    for (const cCodeName& c : kCodeNames) {
      if (Lowered(words[3]) == Lowered(c.name)) {
        code = c.code;
        named = true;
      }
    }
    if (!named && !ParseWord32(words[3], code)) {
      problem = "the code \"" + words[3] + "\" is neither a 32-bit number nor a DSERR_ name";
      return false;
    }
    action.code = static_cast<int32_t>(code);
    if (words.size() == 5) {
      double times = 0;
      if (!ParseNumber(words[4], times) || times < 1 || times > 1e6 || times != std::floor(times)) {
        problem = "the count \"" + words[4] + "\" is not a whole number from 1 to 1000000";
        return false;
      }
      action.times = static_cast<int32_t>(times);
    }
    return true;
  }
  problem = "expected \"device lost [primary|voice]\", \"device back\" or \"device fail STEP CODE [TIMES]\"";
  return false;
}

// A "±TOL" (or "+-TOL", or the sign and the number apart) at words[at], if there is one:
// at moves past it.
bool TakeTolerance(const std::vector<std::string>& words, size_t& at, double& tolerance, std::string& problem) {
  if (at >= words.size()) return true;
  const std::string plusMinus = "\xC2\xB1";
  std::string t = words[at];
  std::string number;
  if (t.compare(0, plusMinus.size(), plusMinus) == 0) {
    number = t.substr(plusMinus.size());
  } else if (t.compare(0, 2, "+-") == 0) {
    number = t.substr(2);
  } else {
    return true;
  }
  ++at;
  if (number.empty() && at < words.size()) number = words[at++];
  if (!ParseNumber(number, tolerance) || tolerance < 0.0) {
    problem = "the tolerance \"" + number + "\" is not a number of at least 0";
    return false;
  }
  return true;
}

bool ParseSoundState(const std::string& text, eSoundState& out) {
  const std::string t = Lowered(text);
  if (t == "idle") {
    out = eSoundState::Idle;
  } else if (t == "once") {
    out = eSoundState::Once;
  } else if (t == "looping") {
    out = eSoundState::Looping;
  } else {
    return false;
  }
  return true;
}

bool ParseValue(const std::string& word, double& out, std::string& problem) {
  if (ParseNumber(word, out)) return true;
  problem = "the value \"" + word + "\" is not a number";
  return false;
}

}  // namespace

bool DeviceStepByName(const std::string& name, uint32_t& step) {
  for (uint32_t i = 0; i < sizeof kDeviceSteps / sizeof kDeviceSteps[0]; ++i) {
    if (Lowered(name) == Lowered(kDeviceSteps[i])) {
      step = i;
      return true;
    }
  }
  return false;
}

const char* DeviceStepName(uint32_t step) {
  return step < sizeof kDeviceSteps / sizeof kDeviceSteps[0] ? kDeviceSteps[step] : "?";
}

const char* SoundStateName(eSoundState state) {
  switch (state) {
    case eSoundState::Idle:
      return "idle";
    case eSoundState::Once:
      return "once";
    case eSoundState::Looping:
      return "looping";
  }
  return "";
}

bool KeyEventByName(const std::string& name, uint32_t& number) {
  for (const cKeyName& k : kKeyNames) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == k.name) {
      number = k.number;
      return true;
    }
  }
  return false;
}

std::string KeyEventName(uint32_t number) {
  for (const cKeyName& k : kKeyNames) {
    if (k.number == number) return k.name;
  }
  return "";
}

bool SplitWords(const std::string& text, std::vector<std::string>& words, std::string& problem) {
  words.clear();
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string word;
    if (c == '"') {
      size_t close = text.find('"', i + 1);
      if (close == std::string::npos) {
        problem = "unclosed quote";
        return false;
      }
      word = text.substr(i + 1, close - i - 1);
      i = close + 1;
      if (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '#') {
        problem = "text right after a closing quote";
        return false;
      }
    } else {
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '#') {
        word += text[i++];
      }
    }
    words.push_back(word);
  }
  return true;
}

bool ParseAction(const std::string& text, cAction& action, std::string& problem) {
  std::vector<std::string> words;
  if (!SplitWords(text, words, problem)) return false;
  if (words.empty()) {
    problem = "an action is missing";
    return false;
  }
  const std::string verb = Lowered(words[0]);
  action = cAction{};
  if (verb == "set") {
    if (!NeedWords(words, 3, 3, "set VAR VALUE", problem)) return false;
    action.kind = eActionKind::Set;
    action.name = words[1];
    if (!ParseNumber(words[2], action.value)) {
      problem = "the value \"" + words[2] + "\" is not a number";
      return false;
    }
  } else if (verb == "expect") {
    if (!NeedWords(words, 3, 5, "expect VAR VALUE [\xC2\xB1TOL]", problem)) return false;
    action.kind = eActionKind::Expect;
    action.name = words[1];
    if (!ParseNumber(words[2], action.value)) {
      problem = "the value \"" + words[2] + "\" is not a number";
      return false;
    }
    if (!ParseTolerance(words, 3, action.tolerance, problem)) return false;
  } else if (verb == "key") {
    if (!NeedWords(words, 2, 3, "key EVENT [PARAM]", problem)) return false;
    action.kind = eActionKind::Key;
    if (!KeyEventByName(words[1], action.key) && !ParseWord32(words[1], action.key)) {
      problem = "the key event \"" + words[1] + "\" is neither a number nor a known name";
      return false;
    }
    if (words.size() == 3 && !ParseWord32(words[2], action.parameter)) {
      problem = "the key parameter \"" + words[2] + "\" is not a 32-bit number";
      return false;
    }
  } else if (verb == "pause" || verb == "sound") {
    if (!NeedWords(words, 2, 2, verb == "pause" ? "pause on|off" : "sound on|off", problem)) return false;
    action.kind = verb == "pause" ? eActionKind::Pause : eActionKind::Sound;
    if (!ParseOnOff(words[1], action.on)) {
      problem = "expected on or off, found \"" + words[1] + "\"";
      return false;
    }
  } else if (verb == "simstart" || verb == "simstop" || verb == "end") {
    if (!NeedWords(words, 1, 1, verb.c_str(), problem)) return false;
    action.kind = verb == "simstart" ? eActionKind::SimStart
                  : verb == "simstop" ? eActionKind::SimStop
                                      : eActionKind::End;
  } else if (verb == "view") {
    if (!NeedWords(words, 2, 2, "view N", problem)) return false;
    action.kind = eActionKind::View;
    if (!ParseWord32(words[1], action.parameter)) {
      problem = "the view \"" + words[1] + "\" is not a 32-bit number";
      return false;
    }
  } else if (verb == "device") {
    if (!ParseDeviceAction(words, action, problem)) return false;
  } else if (verb == "expect-message") {
    // The text is the rest of the line, so that it may hold blanks without quotes.
    size_t at = text.find_first_not_of(" \t");
    at = text.find_first_of(" \t", at);
    std::string rest;
    if (at == std::string::npos || !RestOfLine(text.substr(at), rest, problem)) {
      if (problem.empty()) problem = "expected \"expect-message TEXT\"";
      return false;
    }
    if (rest.empty()) {
      problem = "expected \"expect-message TEXT\"";
      return false;
    }
    action.kind = eActionKind::ExpectMessage;
    action.text = rest;
  } else if (verb == "sim") {
    if (!NeedWords(words, 3, 4, "sim VAR VALUE [UNIT]", problem)) return false;
    action.kind = eActionKind::Sim;
    action.name = words[1];
    if (!ParseValue(words[2], action.value, problem)) return false;
    if (words.size() == 4) action.unit = words[3];
  } else if (verb == "ramp") {
    // ramp VAR FROM TO [UNIT] OVER SECONDS [UNIT]
    const char* form = "ramp VAR FROM TO [UNIT] OVER SECONDS";
    size_t over = 0;
    for (size_t i = 3; i < words.size(); ++i) {
      if (Lowered(words[i]) == "over") over = i;
    }
    if (over < 4 || over > 5 || words.size() < over + 2 || words.size() > over + 3) {
      problem = std::string("expected \"") + form + "\"";
      return false;
    }
    action.kind = eActionKind::Ramp;
    action.name = words[1];
    if (!ParseValue(words[2], action.value, problem) || !ParseValue(words[3], action.to, problem)) return false;
    if (over == 5) action.unit = words[4];
    if (!ParseSeconds(words[over + 1], action.overSeconds) || action.overSeconds <= 0.0) {
      problem = "the ramp's time \"" + words[over + 1] + "\" is not a number of seconds above 0";
      return false;
    }
    if (over + 2 < words.size()) {
      if (!action.unit.empty()) {
        problem = "the ramp names its unit twice";
        return false;
      }
      action.unit = words[over + 2];
    }
  } else if (verb == "click") {
    if (!NeedWords(words, 3, 3, "click GAUGE AREA", problem)) return false;
    action.kind = eActionKind::Click;
    action.name = words[1];
    action.text = words[2];
  } else if (verb == "expect-sound") {
    const char* form = "expect-sound SLOT idle|once|looping [volume V [\xC2\xB1TOL]] [freq F [\xC2\xB1TOL]]";
    if (words.size() < 3) {
      problem = std::string("expected \"") + form + "\"";
      return false;
    }
    action.kind = eActionKind::ExpectSound;
    action.text = words[1];
    if (!ParseSoundState(words[2], action.sound)) {
      problem = "expected idle, once or looping, found \"" + words[2] + "\"";
      return false;
    }
    size_t at = 3;
    while (at < words.size()) {
      const std::string what = Lowered(words[at]);
      const bool volume = what == "volume";
      if ((!volume && what != "freq") || at + 1 >= words.size()) {
        problem = std::string("expected \"") + form + "\"";
        return false;
      }
      double v;
      if (!ParseValue(words[at + 1], v, problem)) return false;
      at += 2;
      (volume ? action.volume : action.frequency) = v;
      if (!TakeTolerance(words, at, volume ? action.volumeTolerance : action.frequencyTolerance, problem)) return false;
    }
  } else {
    problem = "unknown action \"" + words[0] + "\"";
    return false;
  }
  return true;
}

std::string DescribeAction(const cAction& a) {
  char text[64];
  switch (a.kind) {
    case eActionKind::Set:
      return "set " + Quoted(a.name) + " " + NumberText(a.value);
    case eActionKind::Expect:
      return "expect " + Quoted(a.name) + " " + NumberText(a.value) + (a.tolerance > 0 ? " +-" + NumberText(a.tolerance) : "");
    case eActionKind::Key:
      std::snprintf(text, sizeof text, "key %" PRIu32 " %" PRIu32, a.key, a.parameter);
      return text;
    case eActionKind::Pause:
      return a.on ? "pause on" : "pause off";
    case eActionKind::Sound:
      return a.on ? "sound on" : "sound off";
    case eActionKind::SimStart:
      return "simstart";
    case eActionKind::SimStop:
      return "simstop";
    case eActionKind::View:
      std::snprintf(text, sizeof text, "view %" PRIu32, a.parameter);
      return text;
    case eActionKind::ExpectMessage:
      return "expect-message " + a.text;
    case eActionKind::DeviceLost:
      return a.device < 0 ? "device lost" : a.device == 0 ? "device lost primary" : "device lost voice";
    case eActionKind::DeviceBack:
      return "device back";
    case eActionKind::DeviceFail:
      std::snprintf(text, sizeof text, "device fail %s 0x%08" PRIX32, DeviceStepName(a.step), static_cast<uint32_t>(a.code));
      return a.times < 0 ? text : std::string(text) + " " + std::to_string(a.times);
    case eActionKind::Sim:
      return "sim " + Quoted(a.name) + " " + NumberText(a.value) + (a.unit.empty() ? "" : " " + Quoted(a.unit));
    case eActionKind::Ramp:
      return "ramp " + Quoted(a.name) + " " + NumberText(a.value) + " " + NumberText(a.to) +
             (a.unit.empty() ? "" : " " + Quoted(a.unit)) + " over " + NumberText(a.overSeconds);
    case eActionKind::Click:
      return "click " + Quoted(a.name) + " " + Quoted(a.text);
    case eActionKind::ExpectSound: {
      std::string out = "expect-sound " + Quoted(a.text) + " " + SoundStateName(a.sound);
      if (a.volume) out += " volume " + NumberText(*a.volume) + (a.volumeTolerance > 0 ? " +-" + NumberText(a.volumeTolerance) : "");
      if (a.frequency) out += " freq " + NumberText(*a.frequency) + (a.frequencyTolerance > 0 ? " +-" + NumberText(a.frequencyTolerance) : "");
      return out;
    }
    case eActionKind::End:
      return "end";
  }
  return "";
}

bool ParseScenarioText(const std::string& path, const std::string& text, cScenario& scenario, std::string& error) {
  scenario = cScenario{};
  scenario.path = path;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool seenAction = false;
  bool ended = false;
  double lastTime = 0.0;
  auto fail = [&](const std::string& problem) {
    error = path + ":" + std::to_string(number) + ": " + problem;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words;
    std::string problem;
    if (!SplitWords(line, words, problem)) return fail(problem);
    if (words.empty()) continue;
    if (ended) return fail("nothing may follow \"end\"");
    const std::string first = Lowered(words[0]);
    const size_t firstEnd = line.find(words[0]) + words[0].size();
    if (first == "at") {
      if (words.size() < 3) return fail("expected \"at SECONDS ACTION\"");
      double seconds;
      if (!ParseSeconds(words[1], seconds)) return fail("the time \"" + words[1] + "\" is not a number of seconds");
      if (seconds < lastTime) return fail("the time " + words[1] + " is earlier than the line before");
      // The action is the text after the time word.
      size_t timeAt = line.find(words[1], firstEnd);
      cAction action;
      if (!ParseAction(line.substr(timeAt + words[1].size()), action, problem)) return fail(problem);
      action.seconds = seconds;
      action.line = number;
      lastTime = seconds;
      seenAction = true;
      if (action.kind == eActionKind::End) {
        ended = true;
        scenario.endSeconds = seconds;
      } else {
        scenario.actions.push_back(action);
      }
      continue;
    }
    const bool header = first == "param" || first == "sim-root" || first == "host-version" || first == "simconnect" ||
                        first == "rate" || first == "xml" || first == "plot";
    if (!header) return fail("unknown line \"" + words[0] + "\" (header lines come first, then \"at SECONDS ACTION\")");
    if (seenAction) return fail("the header line \"" + words[0] + "\" must come before the first \"at\" line");
    cScenarioHeader& h = scenario.header;
    if (first == "param" || first == "sim-root" || first == "xml" || first == "plot") {
      std::string value;
      if (!RestOfLine(line.substr(firstEnd), value, problem)) return fail(problem);
      if (first == "param") {
        h.param = value;
      } else if (first == "plot") {
        if (value.empty()) return fail("expected \"plot VAR\"");
        h.plots.push_back(value);
      } else if (first == "xml") {
        if (value.empty()) return fail("expected \"xml FILE\" or \"xml none\"");
        if (Lowered(value) == "none") {
          h.noXml = true;
          continue;
        }
        std::filesystem::path file(value);
        h.xmlFiles.push_back(file.is_absolute() ? file.string() : (folder / file).string());
      } else {
        if (value.empty()) return fail("expected \"sim-root DIR\"");
        std::filesystem::path root(value);
        h.simRoot = root.is_absolute() ? root.string() : (folder / root).string();
      }
    } else if (words.size() != 2) {
      return fail("expected \"" + first + " VALUE\"");
    } else if (first == "host-version") {
      subst_host::cHostOptions probe;
      if (!subst_host::ParseHostVersion(words[1], probe)) return fail("the host version \"" + words[1] + "\" is not A.B.C.D or none");
      h.hostVersion = words[1];
    } else if (first == "simconnect") {
      bool on;
      if (!ParseOnOff(words[1], on)) return fail("expected \"simconnect on|off\"");
      h.simconnect = on;
    } else {
      uint32_t rate;
      if (!ParseRate(words[1], rate)) return fail("the rate \"" + words[1] + "\" is not a whole number from 1 to 1000");
      h.rate = rate;
    }
  }
  if (!ended) scenario.endSeconds = lastTime;
  return true;
}

bool LoadScenario(const std::string& path, cScenario& scenario, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the scenario file";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseScenarioText(path, text.str(), scenario, error);
}

}  // namespace bench
