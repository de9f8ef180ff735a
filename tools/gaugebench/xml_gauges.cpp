// The aircraft's XML gauges on the bench: the script host that joins them to the module's named
// variables, the simulator variables and the key events, their update schedule, and the lint.
#include "xml_gauges.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "scenario.h"
#include "text.h"
#include "xml_gauge.h"

namespace bench {

namespace {

// Updates in a row that make a pattern a mistake rather than a moment: two seconds at 18 Hz.
constexpr uint32_t kStreakUpdates = 36;
// A one-shot code written again this many times, each within two updates of the module's answer.
constexpr uint32_t kRetriggerTimes = 10;
// Distinct names the lint keeps of each kind: a gauge that makes up names in a loop stays bounded.
constexpr size_t kMaxNames = 20000;
// Key events handed to the gauges' key handlers at one time: handlers that send events on to
// each other are bounded, the rest waits for the next update.
constexpr size_t kMaxKeysAtOnce = 1000;
// Wall time of one update of all the gauges past which the lint says they are too slow: several
// frames of the simulator, so a loaded machine does not make a normal gauge look slow.
constexpr uint64_t kSlowUpdateNs = 250000000;

std::string Where(const xmlgauge::cSourcePos& pos) {
  return pos.file + ":" + std::to_string(pos.line);
}

bool IsLoadCode(int32_t code) { return code == 11 || code == 12; }
bool IsOneShotCode(int32_t code) { return code == 1 || code == 7; }
bool IsPlayCode(int32_t code) { return code == 1 || code == 2 || code == 7 || code == 8; }

// Units a number the module reads may carry: the value passes unchanged.
bool PlainUnit(const std::string& unit) { return unit.empty() || unit == "number" || unit == "enum"; }

int32_t Code(double value) {
  return std::isfinite(value) && std::fabs(value) < 2e9 ? static_cast<int32_t>(value) : -1;
}

// The names the module reads and writes through its configuration.
std::set<std::string> ModuleNames(const cConfigView& v) {
  std::set<std::string> names = {v.globalCommands, v.volumeVarIn,  v.panVarIn,   v.volumeVarOut, v.panVarOut,
                                 v.volumePlayed,   v.panPlayed,    v.loopPlayed, v.loopOut};
  for (const cSlotView& s : v.slots) {
    for (const std::string* n : {&s.commandVar, &s.volumeVar, &s.panVar, &s.frequencyVar}) {
      if (!n->empty()) names.insert(*n);
    }
  }
  names.erase("");
  return names;
}

// Every name the module looked up, registered or read in this run, and its configured names.
std::set<std::string> ModuleKnown(const cConfigView& v, const subst_host::cSubstHost& host) {
  std::set<std::string> names = ModuleNames(v);
  for (const auto& [name, calls] : host.Calls().byName) {
    if (calls.lookups + calls.registers + calls.gets > 0) names.insert(name);
  }
  return names;
}

// Where the configuration names a slot's command variable.
std::string CommandWhere(const cConfigView& v, const cSlotView& s) {
  for (const cIniKey& k : v.keys) {
    if (Lowered(k.section) == "lvars" && Lowered(k.key) == "lvar" + s.number) {
      return v.configPath + ":" + std::to_string(k.line);
    }
  }
  return v.configPath;
}

std::string UnitFinding(const std::string& unit, const std::string& name) {
  return "the unit \"" + unit + "\" on " + name +
         ", a variable of the sound module: the module reads plain numbers (command codes, volumes, pans, "
         "rates); write \"number\"" + (unit == "bool" ? " (a bool unit holds 0 or 1 only, never a command code)" : "");
}

struct cStreak {
  size_t gauge = 0;
  uint64_t lastSerial = 0;
  uint32_t count = 0;
  bool reported = false;
};

// A gauge's writes of one-shot codes to a command variable, for the retrigger lint.
struct cRetrigger {
  size_t gauge = 0;
  uint64_t lastSerial = 0;
  double lastValue = 0.0;
  bool wrote = false;
  uint32_t count = 0;
  bool reported = false;
};

struct cScenarioName {
  char kind = 'L';
  std::string where;
};

struct cGaugeRun {
  std::unique_ptr<xmlgauge::cXmlGauge> gauge;
  double nextDueMs = 0.0;
  uint64_t serial = 0;  // updates run
};

// A gauge's own memory read under a name nothing writes (no script, not the scenario) reads 0:
// a typo of a name that is written.
void AddUnwrittenReads(const std::vector<cGaugeRun>& gauges, std::set<std::string> written,
                       const std::set<std::string>& known, std::vector<cFinding>& out) {
  for (const cGaugeRun& g : gauges) {
    for (const xmlgauge::cVarRef& r : g.gauge->References()) {
      if (r.kind == 'L' && r.write) written.insert(r.name);
    }
  }
  std::set<std::string> said;
  const cNameIndex index(written);
  for (const cGaugeRun& g : gauges) {
    for (const xmlgauge::cVarRef& r : g.gauge->References()) {
      if (r.kind != 'L' || r.write || written.count(r.name) != 0 || known.count(r.name) != 0) continue;
      if (said.count(r.name) != 0) continue;
      const std::string closest = index.Closest(r.name);
      if (closest.empty() || !said.insert(r.name).second) continue;
      out.push_back({Where(r.pos), "L:" + r.name + " is read but nothing writes it, so it stays 0; did you mean " +
                                       closest + "?"});
    }
  }
}

// One line per gauge of what of it the bench does not run, when anything.
void AddNotRun(const std::vector<cGaugeRun>& gauges, std::vector<cFinding>& out) {
  for (const cGaugeRun& g : gauges) {
    const xmlgauge::cXmlGauge::cNotRun& n = g.gauge->NotRun();
    std::string parts;
    auto part = [&](size_t count, const char* one, const char* many) {
      if (count == 0) return;
      parts += (parts.empty() ? "" : ", ") + std::to_string(count) + " " + (count == 1 ? one : many);
    };
    part(n.failed, "script that does not compile", "scripts that do not compile");
    part(n.keyboardKeys, "keyboard key handler (<On Key>)", "keyboard key handlers (<On Key>)");
    part(n.otherClicks, "click of another kind than a left single click",
         "clicks of other kinds than a left single click");
    part(n.customNames, "C: or R: variable (read as 0 or an empty text)", "C: or R: variables (read as 0 or an empty text)");
    if (parts.empty()) continue;
    const std::string where = n.first.line > 0 ? Where(n.first) : g.gauge->Path();
    out.push_back({where, "the bench runs " + std::to_string(n.scripts) + " scripts of the gauge " + g.gauge->Name() +
                              " and not: " + parts});
  }
}

}  // namespace

struct cXmlGauges::cState {
  std::vector<cGaugeRun> gauges;
  std::vector<cFinding> diagnostics;
  std::set<std::string> reported;  // diagnostics and findings already said
  std::vector<std::pair<size_t, size_t>> changeWriters;
  std::vector<cXmlKey> keys;
  uint64_t keyCount = 0;
  // What the run showed, for the lint.
  std::map<std::string, xmlgauge::cSourcePos> written;  // L: names the gauges wrote: first write
  std::set<std::string> read;                           // L: names the gauges read
  std::map<std::string, cStreak> loadStreaks, errorStreaks;  // by command variable
  std::map<std::string, cRetrigger> retriggers;              // by command variable
  std::set<std::string> simRead;                             // A: names the gauges read, lowered
  std::map<std::string, cScenarioName> scenarioNames;        // first write of each
  std::vector<cFinding> runFindings;
  // The longest update of all the gauges together, in wall time, and the host time it ran at.
  uint64_t longestUpdateNs = 0;
  uint64_t longestUpdateAtMs = 0;
  // Key events for the gauges' <Keys> handlers: the host's log read up to keyCursor, and events
  // still to hand over (name, from where).
  size_t keyCursor = 0;
  std::vector<std::string> pendingKeys;
  bool anyKeyHandlers = false;

  // Takes the key events the host logged since the last look (the scenario's, the module's).
  void ReadKeyLog(const subst_host::cSubstHost& host) {
    const auto& log = host.KeyEvents();
    if (keyCursor > log.size()) keyCursor = 0;  // the records were cleared
    for (; keyCursor < log.size(); ++keyCursor) {
      const std::string name = KeyEventName(log[keyCursor].keyEvent);
      if (anyKeyHandlers && pendingKeys.size() < kMaxKeysAtOnce * 4)
        pendingKeys.push_back(name.empty() ? std::to_string(log[keyCursor].keyEvent) : name);
    }
  }
  // The module's names and its slots by command variable, from the configuration (fixed once
  // the run has started).
  const cConfigView* view = nullptr;
  std::set<std::string> moduleNames;
  std::map<std::string, const cSlotView*> slotByCommand;

  void Know(const cConfigView& v) {
    if (view == &v) return;
    view = &v;
    moduleNames = ModuleNames(v);
    slotByCommand.clear();
    for (const cSlotView& s : v.slots) slotByCommand[s.commandVar] = &s;
  }

  void Say(std::vector<cFinding>& to, cFinding f) {
    if (reported.insert(f.where + "\n" + f.text).second) to.push_back(std::move(f));
  }
  void TakeDiagnostics(std::vector<xmlgauge::cDiagnostic>& found) {
    for (const xmlgauge::cDiagnostic& d : found) {
      Say(diagnostics, {d.pos.file + ":" + std::to_string(d.pos.line) + ":" + std::to_string(d.pos.column), d.text, d.error});
    }
    found.clear();
  }
};

namespace {

// What one gauge's scripts reach while it runs.
class cBenchScriptHost final : public xmlgauge::cScriptHost {
 public:
  cBenchScriptHost(cXmlGauges::cState& state, cXmlWorld& world, size_t gauge, bool counted)
      : state_(state), world_(world), gauge_(gauge), counted_(counted) {}

  bool Read(char kind, const std::string& name, const std::string& unit, double& value) override {
    value = 0.0;
    switch (kind) {
      case 'L':
        if (state_.read.size() < kMaxNames) state_.read.insert(name);
        if (!world_.host->Has(name)) return false;
        value = world_.host->Get(name);
        return true;
      case 'A': {
        if (state_.simRead.size() < kMaxNames) state_.simRead.insert(Lowered(name));
        const cSimVar* v = world_.sim->Find(name);
        if (v == nullptr) return false;
        value = v->value;
        // The scenario gave the value in its own unit; the script asks in its own.
        const std::string own = xmlgauge::CanonicalUnit(v->unit);
        double converted;
        if (!own.empty() && !unit.empty() && own != unit && xmlgauge::UnitConvert(value, own, unit, converted)) {
          value = converted;
        }
        return true;
      }
      case 'E':
      case 'P':
        return EnvironmentValue(name, world_.nowMs, world_.simulationMs, value);
      default:
        return false;
    }
  }

  void Write(char kind, const std::string& name, const std::string& unit, double value,
             const xmlgauge::cSourcePos& at) override {
    if (kind != 'L') {
      state_.Say(state_.runFindings, {Where(at), std::string(1, kind) + ":" + name +
                                                     " is read-only on the bench (the scenario sets simulator "
                                                     "variables): the write is ignored"});
      return;
    }
    Lint(name, unit, value, at);
    const size_t before = world_.host->Changes().size();
    world_.host->Set(name, value);
    for (size_t i = before; i < world_.host->Changes().size(); ++i) state_.changeWriters.emplace_back(i, gauge_);
  }

  void SendKey(const std::string& event, double parameter, const xmlgauge::cSourcePos& at) override {
    // Events the host logged before this one keep their order; this one is handed to the gauges'
    // key handlers by its name, known to the module or not.
    state_.ReadKeyLog(*world_.host);
    if (state_.anyKeyHandlers && state_.pendingKeys.size() < kMaxKeysAtOnce * 4) state_.pendingKeys.push_back(event);
    cXmlKey key;
    key.ms = world_.nowMs;
    key.gauge = state_.gauges[gauge_].gauge->Name();
    key.event = event;
    key.parameter = parameter;
    uint32_t number;
    if (KeyEventByName(event, number)) {
      const double p = std::isfinite(parameter) ? std::fmod(std::trunc(parameter), 4294967296.0) : 0.0;
      world_.host->SendKeyEvent(number, static_cast<uint32_t>(static_cast<int64_t>(p)));
      key.dispatched = true;
    } else {
      state_.Say(state_.runFindings, {Where(at), "the key event " + event +
                                                     " is not one the sound module listens to: shown in the "
                                                     "trace, not sent"});
    }
    state_.keys.push_back(key);
    ++state_.keyCount;
    state_.keyCursor = world_.host->KeyEvents().size();
  }

 private:
  // True once, when the streak of name reaches kStreakUpdates updates in a row.
  bool Streak(std::map<std::string, cStreak>& streaks, const std::string& name, bool grows) {
    cStreak& s = streaks[name];
    if (!grows) {
      s.count = 0;
      return false;
    }
    const uint64_t serial = state_.gauges[gauge_].serial;
    if (s.count > 0 && s.gauge == gauge_ && s.lastSerial == serial) return false;  // the same update
    s.count = s.count > 0 && s.gauge == gauge_ && s.lastSerial + 1 == serial ? s.count + 1 : 1;
    s.gauge = gauge_;
    s.lastSerial = serial;
    if (s.count < kStreakUpdates || s.reported) return false;
    s.reported = true;
    return true;
  }

  // A one-shot code written again within two updates of the module's answer, time after time:
  // the sound starts again as soon as the module has started it.
  void Retrigger(const std::string& name, const cSlotView& slot, int32_t code, double value,
                 const xmlgauge::cSourcePos& at) {
    cRetrigger& r = state_.retriggers[name];
    const uint64_t serial = state_.gauges[gauge_].serial;
    if (!IsOneShotCode(code)) {
      r.count = 0;
    } else if (r.wrote && r.gauge == gauge_ && serial <= r.lastSerial + 2 && world_.host->Get(name) != r.lastValue) {
      if (++r.count >= kRetriggerTimes && !r.reported) {
        r.reported = true;
        state_.Say(state_.runFindings,
                   {Where(at), "the one-shot code " + std::to_string(code) + " is written to " + name + " (slot " +
                                   slot.number + ") again right after the module's answer, " +
                                   std::to_string(kRetriggerTimes) +
                                   " times in a row: the sound starts over and over; write it on an edge (when the "
                                   "switch changes), not while a condition holds"});
      }
    } else if (r.wrote && serial > r.lastSerial + 2) {
      r.count = 0;
    }
    r.wrote = true;
    r.gauge = gauge_;
    r.lastSerial = serial;
    r.lastValue = value;
  }

  void Lint(const std::string& name, const std::string& unit, double value, const xmlgauge::cSourcePos& at) {
    if (state_.written.count(name) == 0 && state_.written.size() < kMaxNames) state_.written.emplace(name, at);
    const cConfigView& v = *world_.view;
    state_.Know(v);
    auto found = state_.slotByCommand.find(name);
    const cSlotView* slot = found != state_.slotByCommand.end() ? found->second : nullptr;
    if (!PlainUnit(unit) && state_.moduleNames.count(name) != 0) state_.Say(state_.runFindings, {Where(at), UnitFinding(unit, name)});
    if (slot == nullptr || !counted_) return;
    const int32_t code = Code(value);
    Retrigger(name, *slot, code, value, at);
    if ((IsLoadCode(code) || IsPlayCode(code)) && Streak(state_.loadStreaks, name, IsLoadCode(code))) {
      state_.Say(state_.runFindings,
                 {Where(at), "the load code " + std::to_string(code) + " is written to " + name + " (slot " +
                                 slot->number + ") on " + std::to_string(kStreakUpdates) +
                                 " updates in a row without a play: the sound is loaded again and again and never "
                                 "plays; write the load code once, then 1 or 2 to play"});
    }
    const bool failed = v.errorFlag != 0 && Code(world_.host->Get(name)) == v.errorFlag;
    if (Streak(state_.errorStreaks, name, failed && code != 10 && code != v.errorFlag)) {
      state_.Say(state_.runFindings,
                 {Where(at), "a command is written to " + name + " (slot " + slot->number + ") on " +
                                 std::to_string(kStreakUpdates) + " updates in a row while the slot is in its error state (" +
                                 std::to_string(v.errorFlag) +
                                 "): the module does nothing with it; write 10 to reset the slot, then load or play"});
    }
  }

  cXmlGauges::cState& state_;
  cXmlWorld& world_;
  size_t gauge_;
  bool counted_;
};

}  // namespace

cXmlGauges::cXmlGauges() : state_(std::make_unique<cState>()) {}
cXmlGauges::~cXmlGauges() = default;

void cXmlGauges::Load(const std::vector<cXmlSource>& sources) {
  std::vector<xmlgauge::cDiagnostic> found;
  for (const cXmlSource& s : sources) {
    std::unique_ptr<xmlgauge::cXmlGauge> gauge = xmlgauge::cXmlGauge::Load(s.path, s.name, found);
    state_->TakeDiagnostics(found);
    if (gauge != nullptr) {
      state_->anyKeyHandlers = state_->anyKeyHandlers || gauge->HasKeyHandlers();
      state_->gauges.push_back({std::move(gauge), 0.0, 0});
    }
  }
}

size_t cXmlGauges::Count() const { return state_->gauges.size(); }

void cXmlGauges::RunKeyHandlers(cXmlWorld& world) {
  cState& st = *state_;
  if (!st.anyKeyHandlers) return;
  st.ReadKeyLog(*world.host);
  if (st.pendingKeys.empty()) return;
  std::vector<std::string> events;
  events.swap(st.pendingKeys);
  if (events.size() > kMaxKeysAtOnce) {
    st.Say(st.runFindings, {"", "more than " + std::to_string(kMaxKeysAtOnce) +
                                    " key events at once for the XML gauges' key handlers (handlers sending events to "
                                    "each other?): the rest are dropped"});
    events.resize(kMaxKeysAtOnce);
  }
  std::vector<xmlgauge::cDiagnostic> found;
  for (const std::string& event : events) {
    for (size_t i = 0; i < st.gauges.size(); ++i) {
      cBenchScriptHost host(st, world, i, false);
      st.gauges[i].gauge->KeyEvent(event, host, found);
      st.TakeDiagnostics(found);
    }
  }
}

std::vector<std::string> cXmlGauges::Names() const {
  std::vector<std::string> names;
  for (const cGaugeRun& g : state_->gauges) names.push_back(g.gauge->Name());
  return names;
}

void cXmlGauges::Update(cXmlWorld& world) {
  // Key events since the last update first: the simulator hands them to the gauges as they come,
  // between frames.
  const auto start = std::chrono::steady_clock::now();
  RunKeyHandlers(world);
  std::vector<xmlgauge::cDiagnostic> found;
  const double now = static_cast<double>(world.nowMs);
  for (size_t i = 0; i < state_->gauges.size(); ++i) {
    cGaugeRun& g = state_->gauges[i];
    // Bench updates fall on whole milliseconds: a period due within the millisecond is due now.
    if (now + 1.0 <= g.nextDueMs) continue;
    const double frequency = g.gauge->UpdateFrequency();
    const double period = frequency > 0.0 ? 1000.0 / frequency : 1000.0 / 18.0;
    g.nextDueMs += period;
    if (g.nextDueMs <= now) g.nextDueMs = now + period;
    ++g.serial;
    cBenchScriptHost host(*state_, world, i, true);
    g.gauge->Update(host, found);
    state_->TakeDiagnostics(found);
  }
  const auto ns = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
  if (ns > state_->longestUpdateNs) {
    state_->longestUpdateNs = ns;
    state_->longestUpdateAtMs = world.nowMs;
  }
}

uint64_t cXmlGauges::LongestUpdateNs() const { return state_->longestUpdateNs; }

bool cXmlGauges::Click(cXmlWorld& world, const std::string& gauge, const std::string& area, std::string& problem) {
  std::string names;
  for (size_t i = 0; i < state_->gauges.size(); ++i) {
    cGaugeRun& g = state_->gauges[i];
    names += (names.empty() ? "" : ", ") + g.gauge->Name();
    if (Lowered(g.gauge->Name()) != Lowered(gauge)) continue;
    std::vector<xmlgauge::cDiagnostic> found;
    cBenchScriptHost host(*state_, world, i, false);
    const bool clicked = g.gauge->Click(area, host, found);
    state_->TakeDiagnostics(found);
    RunKeyHandlers(world);  // the click's events reach the key handlers at once
    if (!clicked) {
      std::string areas;
      for (const xmlgauge::cMouseArea& a : g.gauge->Areas()) {
        areas += (areas.empty() ? "" : ", ") + std::to_string(a.index) + (a.tooltipId.empty() ? "" : " (" + a.tooltipId + ")");
      }
      problem = "the gauge " + g.gauge->Name() + " has no mouse area \"" + area + "\" (its areas: " +
                (areas.empty() ? "none" : areas) + ")";
    }
    return clicked;
  }
  problem = "no XML gauge is named \"" + gauge + "\" (loaded: " + (names.empty() ? "none" : names) + ")";
  return false;
}

const std::vector<cFinding>& cXmlGauges::Diagnostics() const { return state_->diagnostics; }
const std::vector<std::pair<size_t, size_t>>& cXmlGauges::ChangeWriters() const { return state_->changeWriters; }
const std::vector<cXmlKey>& cXmlGauges::Keys() const { return state_->keys; }
void cXmlGauges::ForgetRecords(const subst_host::cSubstHost& host) {
  // The host's key log is about to go: what the handlers have not seen yet is taken first.
  state_->ReadKeyLog(host);
  state_->keyCursor = 0;
  state_->changeWriters.clear();
  state_->keys.clear();
}
uint64_t cXmlGauges::KeyCount() const { return state_->keyCount; }

std::vector<cFinding> cXmlGauges::StaticLint(const cConfigView& view, const subst_host::cSubstHost& host) const {
  std::vector<cFinding> out = state_->diagnostics;
  if (state_->gauges.empty()) return out;
  AddNotRun(state_->gauges, out);
  const std::set<std::string> moduleNames = ModuleNames(view);
  const std::set<std::string> known = ModuleKnown(view, host);
  std::map<std::string, xmlgauge::cSourcePos> written;
  std::set<std::string> read;
  std::set<std::string> said;
  for (const cGaugeRun& g : state_->gauges) {
    for (const xmlgauge::cVarRef& r : g.gauge->References()) {
      if (r.kind != 'L') continue;
      if (r.write) {
        written.emplace(r.name, r.pos);
      } else {
        read.insert(r.name);
      }
      if (!PlainUnit(r.unit) && moduleNames.count(r.name) != 0 && said.insert(Where(r.pos) + r.name).second) {
        out.push_back({Where(r.pos), UnitFinding(r.unit, r.name)});
      }
    }
  }
  std::set<std::string> candidates = known;
  candidates.insert(read.begin(), read.end());
  const cNameIndex index(candidates);
  for (const auto& [name, pos] : written) {
    if (read.count(name) != 0 || known.count(name) != 0) continue;
    const std::string closest = index.Closest(name);
    out.push_back({Where(pos), "L:" + name + " is written but neither a sound slot nor the module nor any XML gauge reads it" +
                                   (closest.empty() ? std::string() : "; did you mean " + closest + "?")});
  }
  AddUnwrittenReads(state_->gauges, {}, known, out);
  // A sound nothing writes the command of can never play: an error.
  for (const cSlotView& s : view.slots) {
    if (s.hasSoundKey && written.count(s.commandVar) == 0) {
      out.push_back({CommandWhere(view, s),
                     "slot " + s.number + ": no XML gauge writes its command variable " + s.commandVar + ", so it never plays",
                     true, true, s.commandVar});
    }
  }
  return out;
}

void cXmlGauges::NoteScenarioName(char kind, const std::string& name, const std::string& where) {
  if (state_->scenarioNames.size() < kMaxNames) state_->scenarioNames.emplace(name, cScenarioName{kind, where});
}

void cXmlGauges::NoteFinding(cFinding finding) { state_->Say(state_->runFindings, std::move(finding)); }

std::vector<cFinding> cXmlGauges::RunLint(const cConfigView& view, const subst_host::cSubstHost& host) const {
  std::vector<cFinding> out = state_->diagnostics;
  out.insert(out.end(), state_->runFindings.begin(), state_->runFindings.end());
  if (state_->longestUpdateNs > kSlowUpdateNs) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "the XML gauges took %.3f s of wall time in one update (at %.3f s of host time), where the simulator "
                  "gives a frame %.3f s: a script loops too long (see the operation budget)",
                  static_cast<double>(state_->longestUpdateNs) / 1e9, static_cast<double>(state_->longestUpdateAtMs) / 1e3,
                  1.0 / 18.0);
    out.push_back({"", text});
  }
  const std::set<std::string> known = ModuleKnown(view, host);
  std::set<std::string> candidates = known;
  candidates.insert(state_->read.begin(), state_->read.end());
  // What the scenario wrote that nothing reads: a typo of a name the module or a gauge knows.
  std::set<std::string> simCandidates;
  for (const cGaugeRun& g : state_->gauges) {
    for (const xmlgauge::cVarRef& r : g.gauge->References()) {
      if (r.kind == 'A' && !r.write) simCandidates.insert(r.name);
    }
  }
  const cNameIndex index(candidates);
  const cNameIndex simIndex(simCandidates);
  for (const auto& [name, s] : state_->scenarioNames) {
    if (s.kind == 'L' && known.count(name) == 0 && state_->read.count(name) == 0) {
      const std::string closest = index.Closest(name);
      out.push_back({s.where, "the scenario sets L:" + name + " but neither the module nor any XML gauge reads it" +
                                  (closest.empty() ? std::string() : "; did you mean " + closest + "?")});
    } else if (s.kind == 'A' && !state_->gauges.empty() && state_->simRead.count(Lowered(name)) == 0) {
      const std::string closest = simIndex.Closest(name);
      out.push_back({s.where, "the scenario sets the simulator variable \"" + name + "\" but no XML gauge reads it" +
                                  (closest.empty() ? std::string() : "; did you mean \"" + closest + "\"?")});
    }
  }
  if (state_->gauges.empty()) return out;
  AddNotRun(state_->gauges, out);
  std::set<std::string> scenarioWritten;
  for (const auto& [name, s] : state_->scenarioNames) scenarioWritten.insert(name);
  AddUnwrittenReads(state_->gauges, scenarioWritten, known, out);
  for (const auto& [name, pos] : state_->written) {
    if (state_->read.count(name) != 0 || known.count(name) != 0) continue;
    const std::string closest = index.Closest(name);
    out.push_back({Where(pos), "L:" + name + " was written but neither a sound slot nor the module nor any XML gauge read it" +
                                   (closest.empty() ? std::string() : "; did you mean " + closest + "?")});
  }
  for (const cSlotView& s : view.slots) {
    if (s.hasSoundKey && state_->written.count(s.commandVar) == 0) {
      out.push_back({CommandWhere(view, s), "slot " + s.number + ": no XML gauge wrote its command variable " + s.commandVar +
                                                " in this run"});
    }
  }
  return out;
}

}  // namespace bench
