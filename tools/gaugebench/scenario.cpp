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
#include <system_error>

#include "common/key_events.h"
#include "common/result_codes.h"
#include "options.h"
#include "subst_dsound/subst_dsound_control.h"
#include "subst_host/host.h"

namespace bench {

namespace {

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

// An optional "±TOL" or "+-TOL" at words[at] (the sign and the number together or apart): at moves
// past it and found says whether there was one. False for a tolerance that is no number of at least 0.
bool TakeTolerance(const std::vector<std::string>& words, size_t& at, double& tolerance, bool& found,
                   std::string& problem) {
  found = false;
  if (at >= words.size()) return true;
  const std::string plusMinus = "\xC2\xB1";  // the ± sign in UTF-8
  const std::string& t = words[at];
  std::string number;
  if (t.compare(0, plusMinus.size(), plusMinus) == 0) {
    number = t.substr(plusMinus.size());
  } else if (t.compare(0, 2, "+-") == 0) {
    number = t.substr(2);
  } else {
    return true;
  }
  found = true;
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

// --- The verbs: each parses its words (their count already checked against the table) ------------

bool ParseSet(const cVerbLine& l, cAction& a, std::string& problem) {
  a.kind = eActionKind::Set;
  a.name = l.words[1];
  return ParseValue(l.words[2], a.value, problem);
}

bool ParseExpect(const cVerbLine& l, cAction& a, std::string& problem) {
  a.kind = eActionKind::Expect;
  a.name = l.words[1];
  if (!ParseValue(l.words[2], a.value, problem)) return false;
  size_t at = 3;
  bool found = false;
  if (!TakeTolerance(l.words, at, a.tolerance, found, problem)) return false;
  if (at < l.words.size()) {
    problem = found ? "unexpected text after the tolerance"
                    : "expected a tolerance (\xC2\xB1TOL or +-TOL) after the value, found \"" + l.words[at] + "\"";
    return false;
  }
  return true;
}

bool ParseKey(const cVerbLine& l, cAction& a, std::string& problem) {
  a.kind = eActionKind::Key;
  if (!KeyEventByName(l.words[1], a.key) && !ParseWord32(l.words[1], a.key)) {
    problem = "the key event \"" + l.words[1] + "\" is neither a number nor a known name";
    return false;
  }
  if (l.words.size() == 3 && !ParseWord32(l.words[2], a.parameter)) {
    problem = "the key parameter \"" + l.words[2] + "\" is not a 32-bit number";
    return false;
  }
  return true;
}

bool ParseOnOffAction(const cVerbLine& l, cAction& a, std::string& problem) {
  a.kind = Lowered(l.words[0]) == "pause" ? eActionKind::Pause : eActionKind::Sound;
  if (ParseOnOff(l.words[1], a.on)) return true;
  problem = "expected on or off, found \"" + l.words[1] + "\"";
  return false;
}

bool ParseBare(const cVerbLine& l, cAction& a, std::string&) {
  const std::string verb = Lowered(l.words[0]);
  a.kind = verb == "simstart" ? eActionKind::SimStart : verb == "simstop" ? eActionKind::SimStop : eActionKind::End;
  return true;
}

bool ParseView(const cVerbLine& l, cAction& a, std::string& problem) {
  a.kind = eActionKind::View;
  if (ParseWord32(l.words[1], a.parameter)) return true;
  problem = "the view \"" + l.words[1] + "\" is not a 32-bit number";
  return false;
}

bool ParseExpectMessage(const cVerbLine& l, cAction& a, std::string& problem) {
  // The text is the rest of the line, so that it may hold blanks without quotes.
  size_t at = l.text.find_first_not_of(" \t");
  at = l.text.find_first_of(" \t", at);
  std::string rest;
  if (at == std::string::npos || !RestOfLine(l.text.substr(at), rest, problem) || rest.empty()) {
    if (problem.empty()) problem = "expected \"expect-message TEXT\"";
    return false;
  }
  a.kind = eActionKind::ExpectMessage;
  a.text = rest;
  return true;
}

bool ParseDeviceLost(const cVerbLine& l, cAction& a, std::string& problem) {
  a.kind = eActionKind::DeviceLost;
  if (l.words.size() == 3) {
    const std::string which = Lowered(l.words[2]);
    if (which != "primary" && which != "voice") {
      problem = "expected primary or voice, found \"" + l.words[2] + "\"";
      return false;
    }
    a.device = which == "primary" ? 0 : 1;
  }
  return true;
}

bool ParseDeviceBack(const cVerbLine&, cAction& a, std::string&) {
  a.kind = eActionKind::DeviceBack;
  return true;
}

bool ParseDeviceFail(const cVerbLine& l, cAction& a, std::string& problem) {
  a.kind = eActionKind::DeviceFail;
  if (!DeviceStepByName(l.words[2], a.step)) {
    std::string names;
    for (const sds::cFaultStepName& n : sds::kFaultStepNames) names += std::string(names.empty() ? "" : ", ") + n.name;
    problem = "unknown DirectSound step \"" + l.words[2] + "\" (one of " + names + ")";
    return false;
  }
  uint32_t code = 0;
  bool named = false;
  for (const cResultCodeName& c : kResultCodeNames) {
    if (Lowered(l.words[3]) == Lowered(c.name)) {
      code = static_cast<uint32_t>(c.code);
      named = true;
    }
  }
  if (!named && !ParseWord32(l.words[3], code)) {
    problem = "the code \"" + l.words[3] + "\" is neither a 32-bit number nor a DSERR_ name";
    return false;
  }
  a.code = static_cast<int32_t>(code);
  if (l.words.size() == 5) {
    double times = 0;
    if (!ParseNumber(l.words[4], times) || times < 1 || times > 1e6 || times != std::floor(times)) {
      problem = "the count \"" + l.words[4] + "\" is not a whole number from 1 to 1000000";
      return false;
    }
    a.times = static_cast<int32_t>(times);
  }
  return true;
}

bool ParseSim(const cVerbLine& l, cAction& a, std::string& problem) {
  a.kind = eActionKind::Sim;
  a.name = l.words[1];
  if (!ParseValue(l.words[2], a.value, problem)) return false;
  if (l.words.size() == 4) a.unit = l.words[3];
  return true;
}

bool ParseRamp(const cVerbLine& l, cAction& a, std::string& problem) {
  // ramp VAR FROM TO [UNIT] OVER SECONDS [UNIT]
  const std::vector<std::string>& w = l.words;
  size_t over = 0;
  for (size_t i = 3; i < w.size(); ++i) {
    if (Lowered(w[i]) == "over") over = i;
  }
  if (over < 4 || over > 5 || w.size() < over + 2 || w.size() > over + 3) {
    problem = std::string("expected \"") + l.verb.form + "\"";
    return false;
  }
  a.kind = eActionKind::Ramp;
  a.name = w[1];
  if (!ParseValue(w[2], a.value, problem) || !ParseValue(w[3], a.to, problem)) return false;
  if (over == 5) a.unit = w[4];
  if (!ParseSeconds(w[over + 1], a.overSeconds) || a.overSeconds <= 0.0) {
    problem = "the ramp's time \"" + w[over + 1] + "\" is not a number of seconds above 0";
    return false;
  }
  if (over + 2 < w.size()) {
    if (!a.unit.empty()) {
      problem = "the ramp names its unit twice";
      return false;
    }
    a.unit = w[over + 2];
  }
  return true;
}

bool ParseClick(const cVerbLine& l, cAction& a, std::string&) {
  a.kind = eActionKind::Click;
  a.name = l.words[1];
  a.text = l.words[2];
  return true;
}

bool ParseExpectSound(const cVerbLine& l, cAction& a, std::string& problem) {
  const std::vector<std::string>& w = l.words;
  a.kind = eActionKind::ExpectSound;
  a.text = w[1];
  if (!ParseSoundState(w[2], a.sound)) {
    problem = "expected idle, once or looping, found \"" + w[2] + "\"";
    return false;
  }
  size_t at = 3;
  while (at < w.size()) {
    const std::string what = Lowered(w[at]);
    const bool volume = what == "volume";
    if ((!volume && what != "freq") || at + 1 >= w.size()) {
      problem = std::string("expected \"") + l.verb.form + "\"";
      return false;
    }
    double v;
    if (!ParseValue(w[at + 1], v, problem)) return false;
    at += 2;
    (volume ? a.volume : a.frequency) = v;
    bool found = false;
    if (!TakeTolerance(w, at, volume ? a.volumeTolerance : a.frequencyTolerance, found, problem)) return false;
  }
  return true;
}

constexpr size_t kAny = static_cast<size_t>(-1);

// The actions of the language. A verb of two words ("device lost") is told apart by its second.
const cVerb kVerbs[] = {
    {"set", "set VAR VALUE", 3, 3, ParseSet},
    {"expect", "expect VAR VALUE [\xC2\xB1TOL]", 3, 5, ParseExpect},
    {"key", "key EVENT [PARAM]", 2, 3, ParseKey},
    {"pause", "pause on|off", 2, 2, ParseOnOffAction},
    {"sound", "sound on|off", 2, 2, ParseOnOffAction},
    {"simstart", "simstart", 1, 1, ParseBare},
    {"simstop", "simstop", 1, 1, ParseBare},
    {"view", "view N", 2, 2, ParseView},
    {"expect-message", "expect-message TEXT", 1, kAny, ParseExpectMessage},
    {"device lost", "device lost [primary|voice]", 2, 3, ParseDeviceLost},
    {"device back", "device back", 2, 2, ParseDeviceBack},
    {"device fail", "device fail STEP CODE [TIMES]", 4, 5, ParseDeviceFail},
    {"sim", "sim VAR VALUE [UNIT]", 3, 4, ParseSim},
    {"ramp", "ramp VAR FROM TO [UNIT] OVER SECONDS", 1, kAny, ParseRamp},
    {"click", "click GAUGE AREA", 3, 3, ParseClick},
    {"expect-sound", "expect-sound SLOT idle|once|looping [volume V [\xC2\xB1TOL]] [freq F [\xC2\xB1TOL]]", 3, kAny,
     ParseExpectSound},
    {"end", "end", 1, 1, ParseBare},
};

}  // namespace

bool DeviceStepByName(const std::string& name, uint32_t& step) {
  for (const sds::cFaultStepName& n : sds::kFaultStepNames) {
    if (Lowered(name) == Lowered(n.name)) {
      step = n.step;
      return true;
    }
  }
  return false;
}

const char* DeviceStepName(uint32_t step) {
  return sds::FaultStepName(step);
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
  for (const cKeyEventName& k : kKeyEventNames) {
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
  for (const cKeyEventName& k : kKeyEventNames) {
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

const cVerb* Verbs(size_t& count) {
  count = sizeof kVerbs / sizeof kVerbs[0];
  return kVerbs;
}

const cVerb* FindVerb(const std::vector<std::string>& words) {
  if (words.empty()) return nullptr;
  const std::string first = Lowered(words[0]);
  const std::string second = words.size() > 1 ? Lowered(words[1]) : "";
  for (const cVerb& v : kVerbs) {
    const std::string name = v.name;
    const size_t blank = name.find(' ');
    if (blank == std::string::npos ? name == first : name.compare(0, blank, first) == 0 && name.substr(blank + 1) == second) {
      return &v;
    }
  }
  return nullptr;
}

bool ParseAction(const std::string& text, cAction& action, std::string& problem) {
  std::vector<std::string> words;
  if (!SplitWords(text, words, problem)) return false;
  if (words.empty()) {
    problem = "an action is missing";
    return false;
  }
  action = cAction{};
  const cVerb* verb = FindVerb(words);
  if (verb == nullptr) {
    // A verb of two words whose second is wrong: name the forms there are.
    std::string forms;
    for (const cVerb& v : kVerbs) {
      const std::string name = v.name;
      if (name.find(' ') != std::string::npos && name.compare(0, name.find(' '), Lowered(words[0])) == 0) {
        forms += std::string(forms.empty() ? "" : ", ") + "\"" + v.form + "\"";
      }
    }
    if (!forms.empty()) {
      const size_t last = forms.rfind(", ");
      problem = "expected " + (last == std::string::npos ? forms : forms.substr(0, last) + " or " + forms.substr(last + 2));
    } else {
      problem = "unknown action \"" + words[0] + "\"";
    }
    return false;
  }
  if (words.size() < verb->leastWords || words.size() > verb->mostWords) {
    problem = std::string("expected \"") + verb->form + "\"";
    return false;
  }
  return verb->parse(cVerbLine{*verb, words, text}, action, problem);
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
  // Editors on Windows save UTF-8 with a byte-order mark: read past it, as the INI and XML readers do.
  const bool utf8Mark = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0) {
    error = path + ": the scenario is UTF-16 text: save it as UTF-8";
    return false;
  }
  std::istringstream in(utf8Mark ? text.substr(3) : text);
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
  std::error_code ec;
  // A folder opens as a stream on some systems and reads as nothing: an empty scenario that passes.
  if (std::filesystem::is_directory(path, ec)) {
    error = path + " is a folder, not a scenario file: name the .scenario file in it";
    return false;
  }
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
