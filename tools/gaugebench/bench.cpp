// The bench runner: sets up the substitute host as the simulator would be, loads the module,
// steps it in host time, carries out scenario actions and records every update for the outputs.
#include "bench.h"
#include "commands.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "aircraft.h"
#include "common/key_events.h"
#include "kzo_facts.h"
#include "module_file.h"
#include "outputs.h"
#include "text.h"

namespace bench {

namespace {

constexpr const char* kModuleFileName = "kzo_fsx_xml_sound.gau";
constexpr const char* kSimConnectFileName = "SimConnect.dll";
constexpr const char* kGlobalDllFileName = "GLOBAL.DLL";

// The assembly the module's manifest asks for; the substitute SimConnect is installed under it.
constexpr const char* kAssemblyName = KZO_SIMCONNECT_NAME;
constexpr const char* kAssemblyVersion = KZO_SIMCONNECT_VERSION;
constexpr const char* kAssemblyToken = KZO_SIMCONNECT_TOKEN;

// Control functions of the substitute libraries (C convention on every target).
using PostSystemEventFn = uint32_t (*)(const char* name, uint32_t data);
using PumpFn = uint32_t (*)();
using SetSoundFn = void (*)(uint32_t value);

#ifndef KZO_BUILD_SIMCONNECT
#define KZO_BUILD_SIMCONNECT ""
#endif
#ifndef KZO_BUILD_GLOBALDLL
#define KZO_BUILD_GLOBALDLL ""
#endif

std::string Beside(const std::string& self, const char* name, const char* buildPath) {
  std::error_code ec;
  if (!self.empty()) {
    std::filesystem::path p = std::filesystem::path(self).parent_path() / name;
    if (std::filesystem::exists(p, ec)) return p.string();
  }
  if (buildPath[0] != '\0' && std::filesystem::exists(buildPath, ec)) return buildPath;
  return "";
}

std::string Absolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

bool SameNumber(double a, double b, double tolerance) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  double slack = 1e-9 * std::fmax(1.0, std::fabs(b));
  return std::fabs(a - b) <= tolerance + slack;
}

}  // namespace

std::string SecondsText(uint64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRIu64 ".%03" PRIu64, ms / 1000, ms % 1000);
  return text;
}

void PrintIndented(FILE* out, const std::string& text, const char* indent) {
  for (char c : text) {
    std::fputc(c, out);
    if (c == '\n') std::fputs(indent, out);
  }
  std::fputc('\n', out);
}

const char* SlotStateName(eSlotState state) {
  switch (state) {
    case eSlotState::Idle:
      return "idle";
    case eSlotState::Once:
      return "playing once";
    case eSlotState::Looping:
      return "looping";
    case eSlotState::Failed:
      return "failed";
  }
  return "";
}

std::string DefaultOrGivenGauge(const cOptions& options) {
  if (options.gauge) return Absolute(*options.gauge);
  const std::string beside = Beside(sys::SelfPath(), kModuleFileName, KZO_BUILD_GAUGE);
  return beside.empty() ? KZO_BUILD_GAUGE : beside;
}

bool ResolveSetup(const cOptions& options, const cScenarioHeader* header, cSetup& setup, std::string& error) {
  const std::string self = sys::SelfPath();
  setup.gauge = DefaultOrGivenGauge(options);
  setup.scenarioFile = AbsolutePath(options.scenario);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(setup.gauge, ec)) {
    error = "the gauge module file " + setup.gauge + " does not exist";
    return false;
  }
  // A module of the other system (or processor) cannot load here: say which bench takes it.
  error = ModuleFileProblem(setup.gauge);
  if (!error.empty()) return false;

  if (options.param) {
    setup.hasParam = true;
    setup.param = *options.param;
  } else if (header != nullptr && header->param) {
    setup.hasParam = true;
    setup.param = *header->param;
  }

  std::string root = options.simRoot ? *options.simRoot
                     : header != nullptr && header->simRoot ? *header->simRoot
                                                            : std::filesystem::current_path(ec).string();
  setup.simRoot = Absolute(root);
  if (!std::filesystem::is_directory(setup.simRoot, ec)) {
    error = "the simulator folder " + setup.simRoot + " does not exist";
    return false;
  }
  // A trailing separator would give "DIR/\fsx.exe"; the module trims the last part only.
  while (setup.simRoot.size() > 1 && (setup.simRoot.back() == '/' || setup.simRoot.back() == '\\')) {
    setup.simRoot.pop_back();
  }
  setup.host.executablePath = setup.simRoot + "\\fsx.exe";
  if (!ResolveAircraft(options, setup, error)) return false;

  std::string version = options.hostVersion ? *options.hostVersion
                        : header != nullptr && header->hostVersion ? *header->hostVersion
                                                                   : kDefaultHostVersion;
  if (!subst_host::ParseHostVersion(version, setup.host)) {
    error = "the host version \"" + version + "\" is not A.B.C.D or none";
    return false;
  }
  setup.rate = options.rate ? *options.rate : header != nullptr && header->rate ? *header->rate : 18;
  setup.host.updatesPerSecond = setup.rate;
  setup.realTime = options.realTime || options.listen;
  if (options.noSimWindow) setup.host.mainWindow = false;
  if (options.realBoxes && !sys::LoadsWindowsModules()) {
    setup.notes.push_back("--real-boxes: this system has no message box windows; the boxes are recorded");
  }
  setup.host.systemMessageBoxes = options.realBoxes;
  setup.listen = options.listen;

  setup.simconnectWanted = options.simconnect ? *options.simconnect
                           : header != nullptr && header->simconnect ? *header->simconnect
                                                                     : !kBenchOf64BitHosts;
  if (setup.simconnectWanted && kBenchOf64BitHosts) {
    // The 64-bit hosts have no SimConnect a 64-bit module can load (the assembly is x86 only).
    setup.simconnectWanted = false;
    setup.notes.push_back("--simconnect: there is no SimConnect for a 64-bit module (the 64-bit hosts have none it can load): running without SimConnect");
  }
  if (setup.simconnectWanted) {
    setup.simconnectLibrary = Beside(self, kSimConnectFileName, KZO_BUILD_SIMCONNECT);
    if (setup.simconnectLibrary.empty()) {
      setup.notes.push_back("the substitute SimConnect is not built here: running without SimConnect");
    } else {
      // Loaded first by path, so that the bench reaches its control functions in the very
      // library the module loads through its activation context.
      setup.host.preloadLibraries.push_back(setup.simconnectLibrary);
      subst_host::cAssembly assembly;
      assembly.name = kAssemblyName;
      assembly.version = kAssemblyVersion;
      assembly.publicKeyToken = kAssemblyToken;
      assembly.folder = std::filesystem::path(setup.simconnectLibrary).parent_path().string();
      setup.host.assemblies.push_back(assembly);
    }
  }
  if (setup.host.hasVersion && setup.host.version[0] == 9 && kBenchOf64BitHosts) {
    setup.notes.push_back("no GLOBAL.DLL for a 64-bit module: the version 9 host runs without it");
  } else if (setup.host.hasVersion && setup.host.version[0] == 9) {
    setup.globalDllLibrary = Beside(self, kGlobalDllFileName, KZO_BUILD_GLOBALDLL);
    if (setup.globalDllLibrary.empty()) {
      setup.notes.push_back("the substitute GLOBAL.DLL is not built here: the version 9 host runs without it");
    } else {
      setup.host.preloadLibraries.push_back(setup.globalDllLibrary);
    }
  }
  for (const std::string& f : options.xml) setup.xmlFiles.push_back(Absolute(f));
  if (setup.xmlFiles.empty() && header != nullptr) setup.xmlFiles = header->xmlFiles;
  setup.noXml = options.noXml || (options.xml.empty() && header != nullptr && header->noXml);
  if (setup.noXml) setup.xmlFiles.clear();
  for (const std::string& f : setup.xmlFiles) {
    if (!std::filesystem::is_regular_file(f, ec)) {
      error = "the XML gauge file " + f + " does not exist";
      return false;
    }
  }
  setup.plots = options.plots;
  if (header != nullptr) setup.plots.insert(setup.plots.end(), header->plots.begin(), header->plots.end());
  return true;
}

cBench::cBench(cSetup setup, FILE* out) : setup_(std::move(setup)), out_(out) {}

cBench::~cBench() {
  if (started_ && !finished_) Finish();
  host_.reset();
  std::error_code ec;
  if (!previousFolder_.empty()) std::filesystem::current_path(previousFolder_, ec);
}

void* cBench::LibrarySymbol(const std::string& library, const char* name) const {
  if (library.empty() || host_ == nullptr) return nullptr;
  const auto& preload = setup_.host.preloadLibraries;
  for (size_t i = 0; i < preload.size(); ++i) {
    if (preload[i] == library) return host_->PreloadedSymbol(i, name);
  }
  return nullptr;
}

bool cBench::Start(std::string& error) {
  if (out_ != nullptr) {
    for (const std::string& note : setup_.notes) std::fprintf(out_, "note: %s\n", note.c_str());
  }
  std::error_code ec;
  previousFolder_ = std::filesystem::current_path(ec).string();
  // The simulator runs in its own folder; paths beginning with "." resolve from there.
  std::filesystem::current_path(setup_.simRoot, ec);
  if (ec) {
    error = "cannot enter the simulator folder " + setup_.simRoot + ": " + ec.message();
    return false;
  }
  host_ = std::make_unique<subst_host::cSubstHost>(setup_.host);
  if (!host_->LastError().empty()) {
    error = host_->LastError();
    return false;
  }
  sys::AudioReset();
  for (uint32_t d = 0; d < 2; ++d) mixRate_[d] = sys::AudioDeviceRate(d);
  if (!renderPath_.empty() && !wav_[0].Open(renderPath_, mixRate_[0], error)) return false;
  if (!tracePath_.empty() && !trace_.Open(tracePath_, error)) return false;
  if (setup_.listen) {
    std::string note;
    listening_ = listener_.Start(mixRate_[0], note);
    std::fprintf(out_ != nullptr ? out_ : stderr, "note: %s\n", note.c_str());
  }

  cModuleSetting module;
  module.modulePath = setup_.gauge;
  module.simulatorFolder = WithoutLastPart(setup_.host.executablePath);
  module.hasParameter = setup_.hasParam;
  module.parameter = setup_.param;
  module.locatesWithoutParameter = setup_.host.hasVersion && setup_.host.version[0] == 10 && setup_.host.version[2] > 62000;
  view_ = ReadConfigView(module);
  facts_.clear();
  for (const cSlotView& slot : view_.slots) facts_.push_back(ReadWaveFacts(slot.file));
  FindXmlGauges();

  if (!host_->Start(setup_.gauge, setup_.hasParam ? setup_.param.c_str() : nullptr)) {
    error = "cannot load the gauge module " + setup_.gauge + ": " + host_->LastError();
    return false;
  }
  started_ = true;
  wallOrigin_ = sys::WallMs();
  PrintNewBoxes();
  return true;
}

uint64_t cBench::NowMs() const { return host_ != nullptr ? host_->NowMs() : 0; }

bool cBench::LinkUp() const { return host_ != nullptr && host_->Get("SimConnected") == 1.0; }

void cBench::PrintNewBoxes() {
  const auto& boxes = host_->MessageBoxes();
  if (out_ == nullptr) {
    printedBoxes_ = boxes.size();
    return;
  }
  for (; printedBoxes_ < boxes.size(); ++printedBoxes_) {
    const subst_host::cMessageBox& box = boxes[printedBoxes_];
    std::fprintf(out_, "[%9s s] message box \"%s\"%s, answered OK:\n              ", SecondsText(box.timeMs).c_str(),
                 box.caption.c_str(), box.icon != 0 ? " (warning)" : "");
    PrintIndented(out_, box.text, "              ");
  }
}

void cBench::PumpSimConnect() {
  auto pump = reinterpret_cast<PumpFn>(LibrarySymbol(setup_.simconnectLibrary, "simconnect_subst_pump"));
  if (pump != nullptr) pump();
  PrintNewBoxes();
}

void cBench::PostSimEvent(const char* name, uint32_t data) {
  auto post = reinterpret_cast<PostSystemEventFn>(
      LibrarySymbol(setup_.simconnectLibrary, "simconnect_subst_post_system_event"));
  if (post != nullptr) post(name, data);
  PumpSimConnect();
}

void cBench::StepUpdates(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    ++updates_;
    const uint64_t due = updates_ * 1000 / setup_.rate;
    if (setup_.realTime) {
      uint64_t wall = sys::WallMs() - wallOrigin_;
      if (wall < due) sys::SleepMs(static_cast<uint32_t>(due - wall));
    }
    PumpSimConnect();
    // The simulator runs the XML gauges of a frame before the C gauges: they see the update's
    // time and the module sees what they wrote in the same update.
    const uint64_t now = host_->NowMs();
    if (due > now) host_->AdvanceTime(due - now);
    if (!paused_) simulationMs_ += due - (updates_ - 1) * 1000 / setup_.rate;
    sim_.Advance(due);
    const auto xmlStart = std::chrono::steady_clock::now();
    if (xml_.Count() > 0) {
      cXmlWorld world = World();
      xml_.Update(world);
    }
    const auto moduleStart = std::chrono::steady_clock::now();
    commandsBefore_.resize(view_.slots.size());
    for (size_t s = 0; s < view_.slots.size(); ++s) commandsBefore_[s] = host_->Get(view_.slots[s].commandVar);
    host_->Step();
    const auto moduleEnd = std::chrono::steady_clock::now();
    timing_.xmlNs += static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(moduleStart - xmlStart).count());
    timing_.moduleNs += static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(moduleEnd - moduleStart).count());
    longestUpdateMs_ = std::max(longestUpdateMs_, host_->LastUpdateMs());
    AfterUpdate();
  }
}

cXmlWorld cBench::World() {
  cXmlWorld world;
  world.host = host_.get();
  world.sim = &sim_;
  world.nowMs = host_->NowMs();
  world.simulationMs = simulationMs_;
  world.view = &view_;
  return world;
}

void cBench::FindXmlGauges() {
  cXmlPlan plan = PlanXmlGauges(setup_, view_);
  xmlOrigin_.panelCfg = plan.panelRead ? plan.panelCfg : "";
  xmlOrigin_.panel = plan.panel.gauges;
  xmlOrigin_.notes = plan.notes;
  xml_.Load(plan.sources);
}

void cBench::AdvanceTo(uint64_t ms) {
  while ((updates_ + 1) * 1000 / setup_.rate <= ms) StepUpdates(1);
  const uint64_t now = host_->NowMs();
  if (ms > now) {
    if (setup_.realTime) {
      uint64_t wall = sys::WallMs() - wallOrigin_;
      if (wall < ms) sys::SleepMs(static_cast<uint32_t>(ms - wall));
    }
    host_->AdvanceTime(ms - now);
  }
  PrintNewBoxes();
}

namespace {

// Commands that load a slot's sound when it has none (all but 0, 9 and 10).
bool LoadingCommand(double command) {
  const double code = std::trunc(command);
  return code >= 1 && code <= 12 && code != 9 && code != 10;
}

}  // namespace

void cBench::MatchBuffers(const std::vector<sys::cBufferState>& buffers) {
  // The files whose sound has a live buffer: slots naming one file share it.
  std::vector<std::string> heldFiles;
  for (const sys::cBufferState& b : buffers) {
    if (b.id < bufferSlots_.size() && !bufferSlots_[b.id].empty()) {
      heldFiles.push_back(Lowered(view_.slots[bufferSlots_[b.id].front()].file));
    }
  }
  for (const sys::cBufferState& b : buffers) {
    if (b.id >= bufferChecked_.size()) {
      bufferChecked_.resize(b.id + 1, false);
      bufferSlots_.resize(b.id + 1);
    }
    if (bufferChecked_[b.id]) continue;
    bufferChecked_[b.id] = true;
    const std::vector<uint8_t> head = sys::AudioBufferData(b.id, 0, std::min<size_t>(kWaveHeadBytes, b.bytes));
    // A buffer holds the whole data of one file: the slots whose file has the same format, size
    // and first bytes may hold it. Byte-identical files under other names are other sounds, so the
    // buffer goes to the file of a slot that was asked to load in this update (the module loads in
    // slot order), else of the first match, and to every slot naming that file.
    int32_t chosen = -1;
    for (size_t s = 0; s < facts_.size(); ++s) {
      const cWaveFacts& f = facts_[s];
      if (!f.opened || f.dataBytes != b.bytes || f.formatRecord.size() < 16 || b.formatRecord.size() < 16) continue;
      if (std::memcmp(f.formatRecord.data(), b.formatRecord.data(), 16) != 0) continue;
      if (head.size() > f.head.size() || std::memcmp(head.data(), f.head.data(), head.size()) != 0) continue;
      const std::string file = Lowered(view_.slots[s].file);
      if (std::find(heldFiles.begin(), heldFiles.end(), file) != heldFiles.end()) continue;
      const bool asked = s < commandsBefore_.size() && LoadingCommand(commandsBefore_[s]);
      if (chosen < 0 || (asked && !LoadingCommand(commandsBefore_[static_cast<size_t>(chosen)]))) {
        chosen = static_cast<int32_t>(s);
      }
    }
    if (chosen < 0) continue;
    const std::string file = Lowered(view_.slots[static_cast<size_t>(chosen)].file);
    heldFiles.push_back(file);
    for (size_t s = 0; s < view_.slots.size(); ++s) {
      if (Lowered(view_.slots[s].file) == file) bufferSlots_[b.id].push_back(static_cast<uint32_t>(s));
    }
  }
}

void cBench::SampleSlots(cSample& sample, const std::vector<sys::cBufferState>& buffers) {
  sample.slots.assign(view_.slots.size(), cSlotSample{});
  for (size_t s = 0; s < view_.slots.size(); ++s) {
    cSlotSample& slot = sample.slots[s];
    slot.command = host_->Get(view_.slots[s].commandVar);
    const int32_t code = std::isfinite(slot.command) && std::fabs(slot.command) < 2e9 ? static_cast<int32_t>(slot.command) : -1;
    if (view_.errorFlag != 0 && code == view_.errorFlag) slot.state = eSlotState::Failed;
  }
  MatchBuffers(buffers);
  for (const sys::cBufferState& b : buffers) {
    for (uint32_t s : bufferSlots_[b.id]) {
      cSlotSample& slot = sample.slots[s];
      slot.hasBuffer = true;
      slot.volume = b.volume;
      slot.frequency = b.frequency;
      slot.device = b.device;
      if (slot.state == eSlotState::Failed) continue;
      slot.state = !b.playing ? eSlotState::Idle : b.looping ? eSlotState::Looping : eSlotState::Once;
    }
  }
}

// The module applies a volume from a command or a volume variable at once, muted or not: a
// playing buffer above silence while the sounds are muted is heard through the mute.
void cBench::LintHeardThroughMute(const cSample& sample) {
  if (!sample.soundIsMuted) return;
  const char* why = sample.userMuted ? "muted by the user (global command 2)"
                    : sample.paused  ? "muted by the pause"
                    : sample.soundOff ? "muted with the simulator's sound off"
                                      : "muted";
  heardThroughMute_.resize(sample.slots.size(), false);
  for (size_t s = 0; s < sample.slots.size(); ++s) {
    const cSlotSample& slot = sample.slots[s];
    if (heardThroughMute_[s] || !slot.hasBuffer || slot.state == eSlotState::Idle || slot.state == eSlotState::Failed || slot.volume <= -10000) {
      continue;
    }
    heardThroughMute_[s] = true;
    const cSlotView& v = view_.slots[s];
    xml_.NoteFinding({view_.configPath, "slot " + v.number + " (" + v.commandVar + ") is heard through the mute at " +
                                            SecondsText(sample.ms) + " s: its volume became " + std::to_string(slot.volume) +
                                            " while the sounds were " + why +
                                            "; the module applies a volume set by a command or a volume variable at once, "
                                            "so set volumes after unmuting (3)"});
  }
}

cSlotSample cBench::SlotNow(size_t slot) {
  cSample sample;
  SampleSlots(sample, sys::AudioBuffers());
  return slot < sample.slots.size() ? sample.slots[slot] : cSlotSample{};
}

int32_t cBench::SlotByName(const std::string& text) const {
  for (size_t s = 0; s < view_.slots.size(); ++s) {
    const cSlotView& slot = view_.slots[s];
    if (slot.number == text || slot.commandVar == text) return static_cast<int32_t>(s);
  }
  if (!text.empty() && text.size() <= 4 && text.find_first_not_of("0123456789") == std::string::npos) {
    const int32_t index = std::stoi(text);
    if (index < static_cast<int32_t>(view_.slots.size())) return index;
  }
  return -1;
}

void cBench::SamplePlots(cSample& sample) const {
  sample.plots.clear();
  for (const std::string& name : setup_.plots) {
    const cSimVar* v = sim_.Find(name);
    sample.plots.push_back(v != nullptr ? v->value : std::nan(""));
  }
}

// The largest magnitude of the samples, of 32768.
int PeakOf(const int16_t* samples, size_t count) {
  int high = 0, low = 0;
  size_t i = 0;
#if defined(__SSE2__)
  __m128i vHigh = _mm_setzero_si128(), vLow = _mm_setzero_si128();
  for (; i + 8 <= count; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
    vHigh = _mm_max_epi16(vHigh, v);
    vLow = _mm_min_epi16(vLow, v);
  }
  alignas(16) int16_t h[8], l[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(h), vHigh);
  _mm_store_si128(reinterpret_cast<__m128i*>(l), vLow);
  for (int k = 0; k < 8; ++k) {
    high = std::max<int>(high, h[k]);
    low = std::min<int>(low, l[k]);
  }
#endif
  for (; i < count; ++i) {
    high = std::max<int>(high, samples[i]);
    low = std::min<int>(low, samples[i]);
  }
  return std::max(high, -low);
}

// Adds a device's new samples into what is played live; the headset's mix joins the speakers'.
void cBench::AddHeard(const int16_t* samples, size_t count) {
  if (heard_.size() < count) heard_.resize(count, 0);
  for (size_t i = 0; i < count; ++i) {
    heard_[i] = static_cast<int16_t>(std::clamp(heard_[i] + samples[i], -32768, 32767));
  }
}

void cBench::AfterUpdate() {
  if (!audioStarted_) audioStarted_ = sys::AudioStarted(audioStep_);
  cSample sample;
  sample.ms = host_->NowMs();
  sample.paused = paused_;
  sample.soundOff = soundOff_;
  sample.soundIsMuted = host_->Get("SoundIsMuted") != 0.0;
  sample.userMuted = host_->Get("UserMutedSounds") != 0.0;
  const std::vector<sys::cBufferState> buffers = sys::AudioBuffers();
  SampleSlots(sample, buffers);
  LintHeardThroughMute(sample);
  for (const sys::cBufferState& b : buffers) {
    if (b.device < 2 && b.plays > 0) devicePlayed_[b.device] = true;
  }
  heard_.clear();
  for (uint32_t d = 0; d < 2 && d < sys::AudioDeviceCount(); ++d) {
    take_.clear();
    sys::AudioTake(d, take_);
    const int peak = PeakOf(take_.data(), take_.size());
    sample.peak[d] = peak / 32768.0;
    if (listening_) AddHeard(take_.data(), take_.size());
    StreamMix(d, peak);
  }
  if (listening_) listener_.Feed(heard_.data(), heard_.size() / 2);
  SamplePlots(sample);
  samples_.Add(std::move(sample));
  PrintNewBoxes();
  // The change log is written out (or dropped) at once: a run keeps none of it.
  trace_.Take(*host_, xml_, host_->NowMs());
}

std::string cBench::ActionWhere(const cAction& action) const {
  if (action.line <= 0) return "shell";
  return (setup_.scenarioFile.empty() ? std::string("scenario") : setup_.scenarioFile) + ":" + std::to_string(action.line);
}

bool cBench::CloseTrace(std::string& error) { return trace_.Close(error); }

void cBench::StreamMix(uint32_t device, int peak) {
  if (renderPath_.empty()) return;
  const size_t frames = take_.size() / 2;
  if (device == 0) {
    wav_[0].Write(take_.data(), frames);
    return;
  }
  // The voice file is only written for a device that played: until it opens its frames are
  // counted (they are silent), then written as silence ahead of the first sound.
  if (!wav_[1].IsOpen() && (devicePlayed_[1] || peak > 0) && renderError_.empty()) {
    if (wav_[1].Open(VoicePath(renderPath_), mixRate_[1], renderError_)) wav_[1].WriteSilence(voiceSilentFrames_);
  }
  if (wav_[1].IsOpen()) {
    wav_[1].Write(take_.data(), frames);
  } else {
    voiceSilentFrames_ += frames;
  }
}

bool cBench::CloseRender(std::string& written, std::string& error) {
  written.clear();
  if (renderPath_.empty()) return true;
  if (!renderError_.empty()) {
    error = renderError_;
    return false;
  }
  // Both files are closed whatever the other's fate; the first problem is said.
  const bool primary = wav_[0].Close(error);
  written = renderPath_;
  if (!devicePlayed_[1]) {
    if (wav_[1].IsOpen()) wav_[1].Discard();
    return primary;
  }
  const std::string voice = VoicePath(renderPath_);
  std::string voiceError;
  if (!wav_[1].IsOpen()) {
    if (!wav_[1].Open(voice, mixRate_[1], voiceError)) {
      if (primary) error = voiceError;
      return false;
    }
    wav_[1].WriteSilence(voiceSilentFrames_);
  }
  const bool voiceOk = wav_[1].Close(voiceError);
  written += ", " + voice;
  if (primary && !voiceOk) error = voiceError;
  return primary && voiceOk;
}

void cSampleLog::Add(cSample sample) {
  // Two samples as one: the later one, with what either showed that a drawing must not lose.
  auto merge = [](cSample& into, cSample&& later) {
    for (size_t s = 0; s < later.slots.size() && s < into.slots.size(); ++s) {
      if (later.slots[s].state == eSlotState::Idle) later.slots[s].state = into.slots[s].state;
    }
    for (int d = 0; d < 2; ++d) later.peak[d] = std::max(later.peak[d], into.peak[d]);
    later.paused = later.paused || into.paused;
    later.soundOff = later.soundOff || into.soundOff;
    later.soundIsMuted = later.soundIsMuted || into.soundIsMuted;
    later.userMuted = later.userMuted || into.userMuted;
    later.updates += into.updates;
    into = std::move(later);
  };
  if (!samples_.empty() && samples_.back().updates < stride_) {
    merge(samples_.back(), std::move(sample));
    return;
  }
  samples_.push_back(std::move(sample));
  if (samples_.size() < kMax) return;
  size_t kept = 0;
  for (size_t i = 0; i + 1 < samples_.size(); i += 2) {
    merge(samples_[i], std::move(samples_[i + 1]));
    if (kept != i) samples_[kept] = std::move(samples_[i]);
    ++kept;
  }
  if (samples_.size() % 2 != 0) samples_[kept++] = std::move(samples_.back());
  samples_.resize(kept);
  stride_ *= 2;
}

void cBench::Mark(uint64_t ms, const std::string& text) {
  if (marks_.size() < kMaxMarks) {
    marks_.push_back({ms, text});
  } else {
    ++marksLeftOut_;
  }
}

void cBench::PerformSet(const cAction& action, cOutcome& outcome) {
  host_->Set(action.name, action.value);
  xml_.NoteScenarioName('L', action.name, ActionWhere(action));
  Mark(host_->NowMs(), outcome.text);
}

void cBench::PerformExpect(const cAction& action, cOutcome& outcome) {
  outcome.expectation = true;
  const bool present = host_->Has(action.name);
  const double actual = host_->Get(action.name);
  outcome.held = present && SameNumber(actual, action.value, action.tolerance);
  if (!outcome.held) {
    outcome.text = action.name + ": expected " + NumberText(action.value) +
                   (action.tolerance > 0 ? " +-" + NumberText(action.tolerance) : "") + ", actual " +
                   (present ? NumberText(actual) : "no such variable");
  }
}

void cBench::PerformKey(const cAction& action, cOutcome& outcome) {
  host_->SendKeyEvent(action.key, action.parameter);
  Mark(host_->NowMs(), outcome.text);
}

void cBench::PerformPause(const cAction& action, cOutcome& outcome) {
  paused_ = action.on;
  // The simulator's clock stops, which stops host variable 604; with the link up the module
  // hears the "Pause" event instead.
  host_->SetPaused(action.on);
  if (LinkUp()) PostSimEvent("Pause", action.on ? 1u : 0u);
  Mark(host_->NowMs(), outcome.text);
}

void cBench::PerformSound(const cAction& action, cOutcome& outcome) {
  soundOff_ = !action.on;
  if (LinkUp()) {
    PostSimEvent("Sound", action.on ? 1u : 0u);
  } else {
    host_->SendKeyEvent(action.on ? kKeyEventSoundOn : kKeyEventSoundOff, 0);
  }
  auto setSound = reinterpret_cast<SetSoundFn>(LibrarySymbol(setup_.globalDllLibrary, "globaldll_subst_set_sound"));
  if (setSound != nullptr) setSound(action.on ? 1u : 0u);
  Mark(host_->NowMs(), outcome.text);
}

void cBench::PerformSimEvent(const cAction& action, cOutcome& outcome) {
  const char* name = action.kind == eActionKind::SimStart  ? "SimStart"
                     : action.kind == eActionKind::SimStop ? "SimStop"
                                                           : "View";
  if (!LinkUp()) outcome.text += " (no SimConnect link: the module does not hear it)";
  PostSimEvent(name, action.kind == eActionKind::View ? action.parameter : 0u);
  Mark(host_->NowMs(), outcome.text);
}

void cBench::PerformExpectMessage(const cAction& action, cOutcome& outcome) {
  outcome.expectation = true;
  outcome.held = false;
  const uint64_t now = host_->NowMs();
  for (const subst_host::cMessageBox& box : host_->MessageBoxes()) {
    if (box.timeMs <= now && box.text.find(action.text) != std::string::npos) outcome.held = true;
  }
  if (!outcome.held) outcome.text = "no message box so far says \"" + action.text + "\"";
}

void cBench::PerformDevice(const cAction& action, cOutcome& outcome) {
  if (action.kind == eActionKind::DeviceLost) {
    sys::AudioLoseBuffers(action.device);
  } else if (action.kind == eActionKind::DeviceBack) {
    sys::AudioDeviceBack();
  } else {
    sys::AudioFailStep(action.step, action.code, action.times);
  }
  Mark(host_->NowMs(), outcome.text);
}

void cBench::PerformSim(const cAction& action, cOutcome& outcome) {
  const uint64_t now = host_->NowMs();
  xml_.NoteScenarioName('A', action.name, ActionWhere(action));
  if (action.kind == eActionKind::Sim) {
    sim_.Set(action.name, action.value, action.unit);
  } else {
    sim_.Ramp(action.name, action.value, action.to, action.unit, now,
              now + static_cast<uint64_t>(std::llround(action.overSeconds * 1000.0)));
  }
  // The plot shows the new value from the update of this moment on.
  if (!samples_.Empty() && samples_.Back().ms == now) SamplePlots(samples_.Back());
  Mark(now, outcome.text);
}

void cBench::PerformClick(const cAction& action, cOutcome& outcome) {
  cXmlWorld world = World();
  std::string problem;
  if (!xml_.Click(world, action.name, action.text, problem)) {
    // A click that finds nothing to run is a broken scenario: it fails like an expectation.
    outcome.expectation = true;
    outcome.held = false;
    outcome.text = DescribeAction(action) + ": " + problem;
  }
  Mark(host_->NowMs(), DescribeAction(action));
}

void cBench::PerformExpectSound(const cAction& action, cOutcome& outcome) {
  outcome.expectation = true;
  const int32_t index = SlotByName(action.text);
  if (index < 0) {
    outcome.held = false;
    outcome.text = "expect-sound: no slot \"" + action.text + "\" (a slot number or a command variable)";
    return;
  }
  const cSlotSample slot = SlotNow(static_cast<size_t>(index));
  const eSlotState wanted = action.sound == eSoundState::Idle   ? eSlotState::Idle
                            : action.sound == eSoundState::Once ? eSlotState::Once
                                                                : eSlotState::Looping;
  std::string why;
  if (slot.state != wanted) why = std::string("is ") + SlotStateName(slot.state);
  if (why.empty() && (action.volume || action.frequency) && !slot.hasBuffer) why = "has no buffer";
  if (why.empty() && action.volume && !SameNumber(slot.volume, *action.volume, action.volumeTolerance)) {
    why = "has volume " + std::to_string(slot.volume);
  }
  if (why.empty() && action.frequency && !SameNumber(slot.frequency, *action.frequency, action.frequencyTolerance)) {
    why = "plays at " + std::to_string(slot.frequency) + " Hz";
  }
  outcome.held = why.empty();
  if (!outcome.held) {
    const cSlotView& v = view_.slots[static_cast<size_t>(index)];
    std::string expected = SoundStateName(action.sound);
    if (action.volume) expected += ", volume " + NumberText(*action.volume);
    if (action.frequency) expected += ", " + NumberText(*action.frequency) + " Hz";
    outcome.text = "slot " + v.number + " (" + v.commandVar + "): expected " + expected + ", but it " + why;
  }
}

void cBench::PerformEnd(const cAction&, cOutcome&) {}

cOutcome cBench::Perform(const cAction& action) {
  // What each kind of action does, in the order of eActionKind.
  using tPerform = void (cBench::*)(const cAction&, cOutcome&);
  static constexpr tPerform kPerform[] = {
      &cBench::PerformSet,        &cBench::PerformExpect,      &cBench::PerformKey,
      &cBench::PerformPause,      &cBench::PerformSound,       &cBench::PerformSimEvent,
      &cBench::PerformSimEvent,   &cBench::PerformSimEvent,    &cBench::PerformExpectMessage,
      &cBench::PerformSim,        &cBench::PerformSim,         &cBench::PerformClick,
      &cBench::PerformExpectSound, &cBench::PerformDevice,     &cBench::PerformDevice,
      &cBench::PerformDevice,     &cBench::PerformEnd,
  };
  static_assert(sizeof kPerform / sizeof kPerform[0] == static_cast<size_t>(eActionKind::End) + 1);
  cOutcome outcome;
  outcome.text = DescribeAction(action);
  const uint64_t now = host_->NowMs();
  (this->*kPerform[static_cast<size_t>(action.kind)])(action, outcome);
  trace_.Take(*host_, xml_, now);
  if (outcome.expectation && !outcome.held) {
    if (failures_.size() < kMaxMarks) {
      failures_.push_back({now, outcome.text});
    } else {
      ++marksLeftOut_;
    }
  }
  PrintNewBoxes();
  return outcome;
}

void cBench::Finish() {
  if (!started_ || finished_) return;
  finished_ = true;
  host_->Stop();
  PrintNewBoxes();
  trace_.Take(*host_, xml_, host_->NowMs());
  if (listening_) listener_.Stop();
  sys::AudioStop();
}

namespace {

// The start-up step of the module's report "Location N", as the software DirectSound names it.
const char* StartLocationStep(int location) {
  switch (location) {
    case 10:
      return "Create (DirectSoundCreate of the speakers)";
    case 11:
      return "CooperativeLevel (SetCooperativeLevel on the simulator's window)";
    case 12:
      return "PrimaryBuffer (creating the primary buffer)";
    case 120:
      return "PrimaryFormat (the primary buffer's SetFormat)";
    case 13:
      return "Create (DirectSoundCreate of the voice device)";
  }
  return nullptr;
}

}  // namespace

std::string cBench::AudioNeverStartedText() const {
  if (audioStarted_ || host_ == nullptr) return "";
  // The module's report of a failed start-up names the place it stopped ("Location 11").
  const subst_host::cMessageBox* report = nullptr;
  const char* step = nullptr;
  for (const subst_host::cMessageBox& box : host_->MessageBoxes()) {
    const size_t at = box.text.find("Location ");
    if (at == std::string::npos) continue;
    step = StartLocationStep(std::atoi(box.text.c_str() + at + 9));
    if (step != nullptr) {
      report = &box;
      break;
    }
  }
  std::string out = "the module's audio never started";
  if (report != nullptr) {
    std::string text;
    for (char c : Trimmed(report->text)) text += c == '\n' || c == '\r' ? ' ' : c;
    while (text.find("  ") != std::string::npos) text.erase(text.find("  "), 1);
    out += ": its report at " + SecondsText(report->timeMs) + " s: \"" + Trimmed(text) + "\", the step " + step;
  } else {
    out += audioStep_ == "Create"             ? ": it made no DirectSound object (and showed no report)"
           : audioStep_ == "CooperativeLevel" ? ": its DirectSound object got no cooperative level (no report), the step CooperativeLevel"
                                              : ": its primary buffer got no format (no report), the step PrimaryBuffer or PrimaryFormat";
    if (!view_.located) out += "; the module found no configuration file";
  }
  if (!setup_.host.mainWindow) out += "; the host has no simulator window (--no-sim-window)";
  return out + "; no sound played";
}

uint32_t cBench::MixRate(uint32_t device) const { return device < 2 ? mixRate_[device] : 0; }

bool cBench::DevicePlayed(uint32_t device) const { return device < 2 && devicePlayed_[device]; }

std::vector<std::string> cBench::SourceFiles() const {
  std::vector<std::string> files;
  auto add = [&files](const std::string& path) {
    if (!path.empty() && std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
  };
  add(ExistingFile(view_.configPath));
  for (const cSlotView& slot : view_.slots) add(ExistingFile(slot.file));
  add(xmlOrigin_.panelCfg);
  for (const cPanelGauge& g : xmlOrigin_.panel) {
    if (g.kind == ePanelGaugeKind::Xml) add(g.file);
  }
  for (const std::string& x : setup_.xmlFiles) add(x);
  return files;
}

std::string cBench::VariablesText(const std::string& filter) const {
  std::string out;
  std::string folded = filter;
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [name, value] : host_->Variables()) {
    std::string n = name;
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!folded.empty() && n.find(folded) == std::string::npos) continue;
    out += "  " + name + " = " + NumberText(value) + "\n";
  }
  return out;
}

std::string cBench::XmlText(bool withFindings) const {
  std::string out;
  if (!xmlOrigin_.panelCfg.empty()) out += "  panel.cfg  " + xmlOrigin_.panelCfg + "\n";
  for (const cPanelGauge& g : xmlOrigin_.panel) out += "    " + PanelGaugeText(g) + "\n";
  for (const std::string& n : xmlOrigin_.notes) out += "  " + n + "\n";
  const std::vector<std::string> names = xml_.Names();
  if (names.empty()) {
    out += "  XML gauges: none loaded\n";
  } else {
    out += "  XML gauges: ";
    for (size_t i = 0; i < names.size(); ++i) out += (i == 0 ? "" : ", ") + names[i];
    out += "\n";
  }
  if (withFindings) {
    for (const cFinding& f : xml_.RunLint(view_, *host_)) out += "  " + FindingText(f) + "\n";
  }
  return out;
}

std::string cBench::SoundsText() {
  std::string out;
  const std::vector<sys::cBufferState> buffers = sys::AudioBuffers();
  MatchBuffers(buffers);
  for (size_t s = 0; s < view_.slots.size(); ++s) {
    const cSlotView& slot = view_.slots[s];
    const double command = host_->Get(slot.commandVar);
    char line[512];
    std::snprintf(line, sizeof line, "  slot %s  %-24s = %-6s %s\n", slot.number.c_str(), slot.commandVar.c_str(),
                  NumberText(command).c_str(), LastPart(slot.file).c_str());
    out += line;
    for (const sys::cBufferState& b : buffers) {
      if (std::find(bufferSlots_[b.id].begin(), bufferSlots_[b.id].end(), s) == bufferSlots_[b.id].end()) continue;
      std::snprintf(line, sizeof line, "           buffer %u on the %s device: %s, volume %d, pan %d, %u Hz\n", b.id,
                    b.device == 0 ? "primary" : "voice",
                    !b.playing ? "stopped" : b.looping ? "looping" : "playing once", b.volume, b.pan, b.frequency);
      out += line;
    }
  }
  return out;
}

}  // namespace bench
