// The bench runner: the module in the substitute host, driven in host time by scenario actions,
// with what it did recorded for the outputs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_system.h"
#include "config_view.h"
#include "listen.h"
#include "options.h"
#include "panel_cfg.h"
#include "scenario.h"
#include "sim_vars.h"
#include "subst_host/host.h"
#include "trace_stream.h"
#include "wav_stream.h"
#include "wave_facts.h"
#include "xml_gauges.h"

namespace bench {

// The host version a run presents when neither the command line nor the scenario gives one.
inline constexpr const char* kDefaultHostVersion = KZO_BENCH_DEFAULT_HOST_VERSION;

// Everything a run needs, from the command line, the scenario's header and the defaults.
// Wall time the updates took, split between the XML gauges and the module's own update (the
// host's update of the gauge, with the host calls the module makes).
struct cUpdateTiming {
  uint64_t xmlNs = 0;
  uint64_t moduleNs = 0;
};

struct cSetup {
  std::string gauge;  // absolute path of the module file
  bool hasParam = false;
  std::string param;
  std::string simRoot;  // absolute
  subst_host::cHostOptions host;
  bool simconnectWanted = true;
  std::string simconnectLibrary;  // empty when the substitute is not at hand
  std::string globalDllLibrary;   // preloaded on hosts of major version 9
  uint32_t rate = 18;
  bool realTime = false;
  bool listen = false;
  std::vector<std::string> notes;  // said once before the run
  // XML gauges named by --xml or "xml" lines (absolute); none: found from the panel.cfg.
  std::vector<std::string> xmlFiles;
  bool noXml = false;
  std::vector<std::string> plots;  // simulator variables the timeline draws
  std::string scenarioFile;        // absolute; empty in a shell without one
  std::string panelCfg;  // native; given by --aircraft or --panel (else the bench looks beside the configuration)
  int paramLine = 0;     // the panel.cfg line the parameter came from (0: not from panel.cfg)
};

bool ResolveSetup(const cOptions& options, const cScenarioHeader* header, cSetup& setup, std::string& error);
// The module file --gauge names, else the one beside this program, else the build tree's.
std::string DefaultOrGivenGauge(const cOptions& options);

enum class eSlotState : uint8_t { Idle, Once, Looping, Failed };
const char* SlotStateName(eSlotState state);

struct cSlotSample {
  double command = 0.0;
  eSlotState state = eSlotState::Idle;
  bool hasBuffer = false;
  int32_t volume = 0;  // the buffer's volume as the device applies it
  uint32_t frequency = 0;  // the buffer's playback rate in hertz
  uint32_t device = 0;
};

// The state after one update.
struct cSample {
  uint64_t ms = 0;
  std::vector<cSlotSample> slots;
  bool paused = false;    // the simulator is paused (as the scenario set it)
  bool soundOff = false;  // the simulator's sound is off (as the scenario set it)
  bool soundIsMuted = false;
  bool userMuted = false;
  double peak[2] = {0.0, 0.0};  // mix peak of each device since the update before, of full scale
  std::vector<double> plots;    // the value of each plotted simulator variable (NaN: not set)
  uint32_t updates = 1;         // updates the sample stands for (more once the log is thinned)
};

// The samples of a run, bounded: one per update up to kMax, then neighbours merged in pairs
// (the later one's state kept, the peaks the larger of the two, a sound that played in either
// shown playing), so that a long run keeps as many as a short one. A timeline is no wider.
class cSampleLog {
 public:
  static constexpr size_t kMax = 4096;
  void Add(cSample sample);
  const std::vector<cSample>& All() const { return samples_; }
  bool Empty() const { return samples_.empty(); }
  cSample& Back() { return samples_.back(); }
  // Updates each sample stands for: 1 until the log was thinned.
  uint32_t Stride() const { return stride_; }

 private:
  std::vector<cSample> samples_;
  uint32_t stride_ = 1;
};

// Where the XML gauges of a run came from, for the run header.
struct cXmlOrigin {
  std::string panelCfg;            // native path; empty when --xml or "xml" lines named them
  std::vector<cPanelGauge> panel;  // its gauge lines
  std::vector<std::string> notes;  // why none were looked for
};

// A scenario action as it was carried out, for the timeline.
struct cActionMark {
  uint64_t ms = 0;
  std::string text;
};

struct cOutcome {
  bool expectation = false;
  bool held = true;
  std::string text;  // what was checked or done, and for a failed expectation why
};

class cBench {
 public:
  // Message boxes and notes are printed to out as they come; null prints nothing.
  cBench(cSetup setup, FILE* out);
  ~cBench();
  cBench(const cBench&) = delete;
  cBench& operator=(const cBench&) = delete;

  // Loads the module and creates the gauge at host time 0; false with error when it cannot load.
  bool Start(std::string& error);
  // Runs every update due up to ms, then lets host time reach ms.
  void AdvanceTo(uint64_t ms);
  void StepUpdates(uint32_t count);
  cOutcome Perform(const cAction& action);
  // Destroys the gauge and deinitialises the module (message boxes of that are still printed).
  void Finish();

  uint64_t NowMs() const;
  uint64_t Updates() const { return updates_; }
  // The longest update so far in host time, waits of the module included.
  uint64_t LongestUpdateMs() const { return longestUpdateMs_; }
  bool LinkUp() const;
  const cSetup& Setup() const { return setup_; }
  const cConfigView& View() const { return view_; }
  const std::vector<cWaveFacts>& SlotFacts() const { return facts_; }
  const std::vector<cSample>& Samples() const { return samples_.All(); }
  const cSampleLog& SampleLog() const { return samples_; }
  const std::vector<cActionMark>& Marks() const { return marks_; }
  // Marks and failed expectations past kMaxMarks are counted, not kept.
  static constexpr size_t kMaxMarks = 2000;
  uint64_t MarksLeftOut() const { return marksLeftOut_; }
  const cXmlGauges& Xml() const { return xml_; }
  const cUpdateTiming& Timing() const { return timing_; }
  // The slot's state now, from its buffer (or its command variable where nothing is inspected).
  cSlotSample SlotNow(size_t slot);
  // The slot a scenario names: its number ("00", "3") or its command variable; -1 when none.
  int32_t SlotByName(const std::string& text) const;
  const std::vector<cActionMark>& FailedExpectations() const { return failures_; }
  subst_host::cSubstHost& Host() { return *host_; }
  const subst_host::cSubstHost& Host() const { return *host_; }
  // Before Start: the primary device's mix goes to path as it is made, the voice device's to the
  // same name with "-voice" before the extension once it played anything.
  void RenderTo(const std::string& path) { renderPath_ = path; }
  // After the run: closes the mix files; the files written, or an error.
  bool CloseRender(std::string& written, std::string& error);
  // Before Start: every named-variable change and the XML gauges' key events go to path as CSV
  // as the run goes (time, name, old and new value, who wrote it); after the run, CloseTrace.
  void TraceTo(const std::string& path) { tracePath_ = path; }
  bool CloseTrace(std::string& error);
  const cTraceStream& Trace() const { return trace_; }
  uint32_t MixRate(uint32_t device) const;
  bool DevicePlayed(uint32_t device) const;

  // The aircraft's files this run read (native paths, those that exist): the configuration, the
  // sounds, panel.cfg and the XML gauges; what run --watch watches.
  std::vector<std::string> SourceFiles() const;

  // Empty once the module's audio started (or where that cannot be seen); otherwise why it never
  // did, from the module's own report (its message box) or the device step it did not get past.
  std::string AudioNeverStartedText() const;

  // Reports for the shell.
  std::string VariablesText(const std::string& filter) const;
  std::string SoundsText();
  // The XML gauges' origin, names and findings (one per line, indented by two blanks).
  std::string XmlText(bool withFindings) const;

 private:
  // The actions, one per kind (Perform's table picks them).
  void PerformSet(const cAction& action, cOutcome& outcome);
  void PerformExpect(const cAction& action, cOutcome& outcome);
  void PerformKey(const cAction& action, cOutcome& outcome);
  void PerformPause(const cAction& action, cOutcome& outcome);
  void PerformSound(const cAction& action, cOutcome& outcome);
  void PerformSimEvent(const cAction& action, cOutcome& outcome);  // simstart, simstop, view
  void PerformExpectMessage(const cAction& action, cOutcome& outcome);
  void PerformDevice(const cAction& action, cOutcome& outcome);  // device lost, back, fail
  void PerformSim(const cAction& action, cOutcome& outcome);     // sim, ramp
  void PerformClick(const cAction& action, cOutcome& outcome);
  void PerformExpectSound(const cAction& action, cOutcome& outcome);
  void PerformEnd(const cAction& action, cOutcome& outcome);
  void Mark(uint64_t ms, const std::string& text);
  void AfterUpdate();
  void StreamMix(uint32_t device, int peak);
  void AddHeard(const int16_t* samples, size_t count);
  void SamplePlots(cSample& sample) const;
  void FindXmlGauges();
  cXmlWorld World();
  void SampleSlots(cSample& sample, const std::vector<sys::cBufferState>& buffers);
  void PrintNewBoxes();
  void MatchBuffers(const std::vector<sys::cBufferState>& buffers);
  void PostSimEvent(const char* name, uint32_t data);
  std::string ActionWhere(const cAction& action) const;
  void LintHeardThroughMute(const cSample& sample);
  void PumpSimConnect();
  void* LibrarySymbol(const std::string& library, const char* name) const;

  cSetup setup_;
  FILE* out_;
  std::unique_ptr<subst_host::cSubstHost> host_;
  std::string previousFolder_;
  cConfigView view_;
  std::vector<cWaveFacts> facts_;
  cSampleLog samples_;
  std::vector<cActionMark> marks_;
  uint64_t marksLeftOut_ = 0;
  std::vector<cActionMark> failures_;
  std::vector<std::vector<uint32_t>> bufferSlots_;  // by buffer id: the slots holding it
  std::vector<bool> bufferChecked_;
  std::vector<bool> heardThroughMute_;  // by slot: said once
  std::vector<double> commandsBefore_;  // each slot's command variable as the last update began
  std::vector<int16_t> take_;  // one device's frames of one update, as the capture hands them over
  uint32_t mixRate_[2] = {0, 0};
  std::string renderPath_;
  std::string tracePath_;
  cTraceStream trace_;
  cWavStream wav_[2];
  std::string renderError_;         // a mix file that could not be opened during the run
  uint64_t voiceSilentFrames_ = 0;  // voice frames before its file opened: every one silent
  cListener listener_;
  bool listening_ = false;
  std::vector<int16_t> heard_;  // the frames of one update as played live: both devices added
  bool devicePlayed_[2] = {false, false};
  uint64_t updates_ = 0;
  uint64_t longestUpdateMs_ = 0;
  uint64_t wallOrigin_ = 0;
  size_t printedBoxes_ = 0;
  cSimVars sim_;
  cUpdateTiming timing_;
  cXmlGauges xml_;
  cXmlOrigin xmlOrigin_;
  uint64_t simulationMs_ = 0;  // host time while not paused
  bool paused_ = false;
  bool soundOff_ = false;
  bool started_ = false;
  bool finished_ = false;
  bool audioStarted_ = false;  // as sys::AudioStarted says; once it says so it is not asked again
  std::string audioStep_;     // the first start-up step not done, while not started
};

// Multi-line texts printed with later lines under the first.
void PrintIndented(FILE* out, const std::string& text, const char* indent);
std::string SecondsText(uint64_t ms);

}  // namespace bench
