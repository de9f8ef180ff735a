// The aircraft's XML gauges as the bench runs them: loaded from files, updated before each update
// of the module at their own frequency, clicked by the scenario, and linted.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config_view.h"
#include "sim_vars.h"
#include "subst_host/host.h"

namespace bench {

struct cXmlSource {
  std::string path;  // native
  std::string name;  // as panel.cfg names it, or the file's stem
};

// A lint finding or a script error: "where" is "file:line" (or "file:line:column").
struct cFinding {
  std::string where;
  std::string text;
  bool error = false;
  bool unplayed = false;  // a sound slot whose command variable no XML gauge writes ...
  std::string variable;   // ... this one
};
std::string FindingText(const cFinding& finding);

// A K: event an XML gauge sent, for the trace.
struct cXmlKey {
  uint64_t ms = 0;
  std::string gauge;
  std::string event;
  double parameter = 0.0;
  bool dispatched = false;  // the bench knows its number and sent it through the host
};

// What the gauges reach: the module's host (L: variables, key events), the simulator variables
// and the clock.
struct cXmlWorld {
  subst_host::cSubstHost* host = nullptr;
  const cSimVars* sim = nullptr;
  uint64_t nowMs = 0;
  uint64_t simulationMs = 0;  // host time while not paused
  const cConfigView* view = nullptr;
};

class cXmlGauges {
 public:
  cXmlGauges();
  ~cXmlGauges();
  cXmlGauges(const cXmlGauges&) = delete;
  cXmlGauges& operator=(const cXmlGauges&) = delete;

  // Loads each source; those that cannot be used at all are left out with their errors.
  void Load(const std::vector<cXmlSource>& sources);
  size_t Count() const;
  std::vector<std::string> Names() const;  // of the gauges loaded, in order

  // One bench update at world.nowMs: each gauge whose period has come runs its update.
  void Update(cXmlWorld& world);
  // Hands the key events that happened since the last call (the host's log: the scenario's and
  // the module's; and those the gauges sent) to the gauges' <Keys> handlers. Update and Click
  // call it first and last.
  void RunKeyHandlers(cXmlWorld& world);
  // Runs a mouse area's script; false with problem when there is no such gauge or area.
  bool Click(cXmlWorld& world, const std::string& gauge, const std::string& area, std::string& problem);

  // Script errors and warnings so far (each reported once), in order.
  const std::vector<cFinding>& Diagnostics() const;
  // For each host change the gauges caused: its index in the host's change log and the index of
  // the gauge (in Names()). In the order of the log.
  const std::vector<std::pair<size_t, size_t>>& ChangeWriters() const;
  const std::vector<cXmlKey>& Keys() const;
  // Forgets the change writers and keys (with the host's change log, once the trace took them);
  // call it before the host forgets its logs, whose key events the handlers still take.
  void ForgetRecords(const subst_host::cSubstHost& host);
  // Key events the gauges sent in the whole run.
  uint64_t KeyCount() const;
  // The longest update of all the gauges together so far, in wall time (key handlers included).
  uint64_t LongestUpdateNs() const;

  // Names the scenario (or the shell) writes: kind 'L' (set) or 'A' (sim, ramp), with its
  // "file:line"; the run lint names those nothing reads.
  void NoteScenarioName(char kind, const std::string& name, const std::string& where);
  // A finding of the run the bench itself made (said once).
  void NoteFinding(cFinding finding);

  // What the gauges' scripts name, against what the module reads (check).
  std::vector<cFinding> StaticLint(const cConfigView& view, const subst_host::cSubstHost& host) const;
  // What the run showed (run): static and dynamic findings together, each once.
  std::vector<cFinding> RunLint(const cConfigView& view, const subst_host::cSubstHost& host) const;

  struct cState;

 private:
  std::unique_ptr<cState> state_;
};

// The closest of the names to name (case ignored), "" when none is close.
std::string ClosestName(const std::string& name, const std::set<std::string>& names);

// The same for many names against one set: the names by length, searched nearest length first
// within a bound of work for all the questions together (past it, no more suggestions).
class cNameIndex {
 public:
  explicit cNameIndex(const std::set<std::string>& names);
  std::string Closest(const std::string& name) const;

 private:
  std::map<size_t, std::vector<std::pair<std::string, std::string>>> byLength_;  // lowered, as given
  mutable size_t work_ = 0;
};

}  // namespace bench
