// The bench's XML gauge evaluation per update: a 200-line sound-logic gauge and a 1700-line
// GPS-class gauge, against the same host calls replayed and against the module's own steady
// update measured in this run.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "ratio_table.h"
#include "xml_gauge.h"

namespace {

// Variables in one ordered map per kind, as a bench host keeps them; reads of absent ones are 0.
class cMapHost : public xmlgauge::cScriptHost {
 public:
  struct cCall {
    bool write;
    char kind;
    std::string name;
    double value;
  };
  std::map<std::string, double, std::less<>> vars[4];  // L A E P
  std::vector<cCall>* recording = nullptr;
  uint64_t reads = 0;
  uint64_t writes = 0;

  static int Slot(char kind) { return kind == 'L' ? 0 : kind == 'A' ? 1 : kind == 'E' ? 2 : 3; }

  bool Read(char kind, const std::string& name, const std::string&, double& value) override {
    ++reads;
    if (recording) recording->push_back({false, kind, name, 0});
    auto& m = vars[Slot(kind)];
    auto it = m.find(name);
    if (it == m.end()) return false;
    value = it->second;
    return true;
  }
  void Write(char kind, const std::string& name, const std::string&, double value, const xmlgauge::cSourcePos&) override {
    ++writes;
    if (recording) recording->push_back({true, kind, name, value});
    vars[Slot(kind)][name] = value;
  }
  void SendKey(const std::string&, double, const xmlgauge::cSourcePos&) override {}
};

struct cGaugeWorld {
  std::unique_ptr<xmlgauge::cXmlGauge> gauge;
  cMapHost host;
  std::vector<cMapHost::cCall> calls;  // the host calls of one update
  int step = 0;
  std::vector<double*> rpm, n1;
  double* height = nullptr;
  double* airspeed = nullptr;
  double* time = nullptr;
  bool gps = false;
  double* distance = nullptr;
  double* bearing = nullptr;
  double* altitude = nullptr;

  void Bind() {
    for (int e = 1; e <= 4; ++e) {
      rpm.push_back(&host.vars[1]["GENERAL ENG RPM:" + std::to_string(e)]);
      n1.push_back(&host.vars[1]["TURB ENG N1:" + std::to_string(e)]);
    }
    height = &host.vars[1]["RADIO HEIGHT"];
    airspeed = &host.vars[1]["AIRSPEED TRUE"];
    time = &host.vars[2]["ABSOLUTE TIME"];
    distance = &host.vars[1]["GPS WP DISTANCE"];
    bearing = &host.vars[1]["GPS WP BEARING"];
    altitude = &host.vars[1]["PLANE ALTITUDE"];
  }

  // The simulator moves between updates: engines spool, the aircraft descends through callouts.
  void Move() {
    step = (step + 1) % 1000;
    const double t = step / 1000.0;
    for (double* v : rpm) *v = 600 + 1800 * t;
    for (double* v : n1) *v = 20 + 80 * t;
    *height = 3000 * (1 - t);
    *airspeed = 140 + 100 * t;
    *time = step / 18.0;
    *distance = 120 * (1 - t);
    *bearing = 360 * t;
    *altitude = 12000 * t;
  }
};

// The fixtures, each loaded once.
enum eFixture { kSoundLogic, kGps, kFixtures };
std::unique_ptr<cGaugeWorld> worlds[kFixtures];

bool AnyError(const std::vector<xmlgauge::cDiagnostic>& diagnostics) {
  for (const auto& d : diagnostics)
    if (d.error) return true;
  return false;
}

const char* Prepare(eFixture fixture = kSoundLogic) {
  std::unique_ptr<cGaugeWorld>& world = worlds[fixture];
  if (world) return nullptr;
  auto w = std::make_unique<cGaugeWorld>();
  std::vector<xmlgauge::cDiagnostic> diagnostics;
  if (fixture == kGps) {
    // The GPS gauge's custom variables and looping macros are warnings by design: no errors.
    w->gps = true;
    w->gauge = xmlgauge::cXmlGauge::Load(KZO_BENCH_DATA "/gps_gauge.xml", "Bench GPS", diagnostics);
    if (!w->gauge || AnyError(diagnostics)) return "the GPS gauge did not load without errors";
    w->host.vars[1]["GPS GROUND SPEED"] = 180;
    w->host.vars[1]["GPS POSITION LAT"] = 47.45;
    w->host.vars[1]["GPS POSITION LON"] = 8.56;
    w->host.vars[1]["COM ACTIVE FREQUENCY:1"] = 0x2095;
    w->host.vars[0]["gps_page"] = 3;
    diagnostics.clear();
  } else {
    w->gauge = xmlgauge::cXmlGauge::Load(KZO_BENCH_DATA "/sound_logic_gauge.xml", "Bench Sound Logic", diagnostics);
    if (!w->gauge || !diagnostics.empty()) return "the sound-logic gauge did not load cleanly";
  }
  for (int e = 1; e <= 4; ++e) w->host.vars[1]["GENERAL ENG COMBUSTION:" + std::to_string(e)] = 1;
  w->host.vars[1]["GEAR HANDLE POSITION"] = 1;
  w->host.vars[1]["VERTICAL SPEED"] = -700;
  w->host.vars[3]["SIMULATION RATE"] = 1;
  w->Bind();
  w->host.vars[1]["CIRCUIT GENERAL PANEL ON"] = 1;
  for (int i = 0; i < 3; ++i) {
    w->Move();
    w->gauge->Update(w->host, diagnostics);
  }
  w->host.recording = &w->calls;
  w->Move();
  w->gauge->Update(w->host, diagnostics);
  w->host.recording = nullptr;
  if (!diagnostics.empty()) return "the gauge reported a problem while it ran";
  world = std::move(w);
  return nullptr;
}

void XmlGaugeUpdate(benchmark::State& state, eFixture fixture) {
  if (const char* error = Prepare(fixture)) {
    state.SkipWithError(error);
    return;
  }
  cGaugeWorld& w = *worlds[fixture];
  std::vector<xmlgauge::cDiagnostic> diagnostics;
  const uint64_t reads = w.host.reads;
  const uint64_t allocations = AllocationCount();
  for (auto _ : state) {
    w.Move();
    w.gauge->Update(w.host, diagnostics);
  }
  const uint64_t allocated = AllocationCount() - allocations;
  state.counters["reads/update"] = benchmark::Counter(static_cast<double>(w.host.reads - reads), benchmark::Counter::kAvgIterations);
  state.counters["allocs/update"] = benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
  if (!diagnostics.empty()) state.SkipWithError("the gauge reported a problem");
}

// The same host reads and writes as one update of the gauge, in order, through the same maps.
void XmlGaugeHostCalls(benchmark::State& state, eFixture fixture) {
  if (const char* error = Prepare(fixture)) {
    state.SkipWithError(error);
    return;
  }
  cGaugeWorld& w = *worlds[fixture];
  xmlgauge::cSourcePos at;
  for (auto _ : state) {
    w.Move();
    double sum = 0;
    for (const auto& call : w.calls) {
      if (call.write) {
        w.host.Write(call.kind, call.name, call.name, call.value, at);
      } else {
        double v = 0;
        w.host.Read(call.kind, call.name, call.name, v);
        sum += v;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["calls/update"] = static_cast<double>(w.calls.size());
}

const bool registered = [] {
  benchmark::RegisterBenchmark("XmlGaugeHostCalls/sound_logic_200_lines", XmlGaugeHostCalls, kSoundLogic);
  benchmark::RegisterBenchmark("XmlGaugeUpdate/sound_logic_200_lines", XmlGaugeUpdate, kSoundLogic);
  benchmark::RegisterBenchmark("XmlGaugeHostCalls/gps_1700_lines", XmlGaugeHostCalls, kGps);
  benchmark::RegisterBenchmark("XmlGaugeUpdate/gps_1700_lines", XmlGaugeUpdate, kGps);
  AddTimeRatioRow("XML gauge update, 1700-line GPS / its host calls replayed", "XmlGaugeUpdate/gps_1700_lines",
                  "XmlGaugeHostCalls/gps_1700_lines", 2.0);
  AddTimeRatioRow("XML gauge update, 200-line sound logic / its host calls replayed",
                  "XmlGaugeUpdate/sound_logic_200_lines", "XmlGaugeHostCalls/sound_logic_200_lines");
  AddTimeRatioRow("XML gauge update, 200-line sound logic / module update, 8 slots looping",
                  "XmlGaugeUpdate/sound_logic_200_lines", "SteadyUpdate/slots:8/load:looping_changes");
  AddTimeRatioRow("XML gauge update, 200-line sound logic / module update, 64 slots looping",
                  "XmlGaugeUpdate/sound_logic_200_lines", "SteadyUpdate/slots:64/load:looping_changes");
  AddCounterRow("Heap allocations per XML gauge update", "XmlGaugeUpdate/", "allocs/update");
  return true;
}();

}  // namespace
