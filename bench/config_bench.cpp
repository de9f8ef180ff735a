// Configuration load: ReadConfiguration and BuildSlotTable of 1000 slots with all five slot
// sections, against one pass over the same file that splits it into sections, keys and values.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "allocation_counter.h"
#include "bench_world.h"
#include "config/configuration.h"
#include "config/sound_slot_table.h"
#include "platform/profile.h"
#include "ratio_table.h"

namespace {

constexpr int32_t kSlots = 1000;
constexpr int32_t kManySections = 900000;

// A configuration of 10 slots followed by 900 000 sections of one key each (about 10 MB): what
// a reading of the file costs at worst.
std::string ManySectionsText() {
  std::string text = SlotConfigText(10, false);
  text.reserve(text.size() + 12u * kManySections);
  for (int32_t i = 0; i < kManySections; ++i) text += "[s" + std::to_string(i) + "]\nk=v\n";
  return text;
}

// The load as the first update makes it, the file not yet read by anyone (another file was read
// last).
void ConfigurationLoad(benchmark::State& state, const std::string& text, int32_t slots) {
  cBenchWorld world;
  world.WriteFile("bench.ini", text);
  const std::string other = world.WriteFile("other.ini", "[Config]\nMaxSounds=1\n");
  if (!world.LoadConfiguration("bench.ini") || slotTable.maxSounds != slots) {
    state.SkipWithError("the configuration did not load");
    return;
  }
  cFakeHost& host = world.Host();
  char value[16];
  uint64_t allocated = 0;
  int64_t held = 0;    // the most held at once during a load, above what was held before it
  int64_t kept = 0;    // what a load left held but its table, above what was held before it
  for (auto _ : state) {
    state.PauseTiming();
    // The fake host keeps every register and look-up name; without this it grows with each load.
    host.registered.clear();
    host.lookedUp.clear();
    ReadProfileString("Config", "MaxSounds", "", value, sizeof value, other.c_str());
    const uint64_t before = AllocationCount();
    const int64_t heldBefore = ResetPeakBytes();
    state.ResumeTiming();
    ReadConfiguration();
    BuildSlotTable();
    state.PauseTiming();
    allocated += AllocationCount() - before;
    held = std::max(held, PeakBytes() - heldBefore);
    ReleaseSlotTable();
    kept = ResetPeakBytes() - heldBefore;
    state.ResumeTiming();
  }
  state.counters["allocs/load"] = benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
  state.counters["peak_bytes/file_byte"] = static_cast<double>(held) / static_cast<double>(text.size());
  state.counters["kept_bytes/file_byte"] = static_cast<double>(kept) / static_cast<double>(text.size());
  if (world.BoxesShown() != 0) state.SkipWithError("a message box was shown");
}

struct cParsedLine {
  std::string_view section, key, value;
};

// The least a reader can do: read the file once and note each key's section, name and value.
void OnePassParse(benchmark::State& state, const std::string& text) {
  cBenchWorld world;
  const std::string path = world.WriteFile("bench.ini", text);
  std::string bytes;
  std::vector<cParsedLine> lines;
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
      state.SkipWithError("the file did not open");
      break;
    }
    bytes.resize(text.size());
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    lines.clear();
    std::string_view rest(bytes.data(), got);
    std::string_view section;
    while (!rest.empty()) {
      std::size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      if (line.empty()) continue;
      if (line.front() == '[') {
        section = line.substr(1, line.find(']') - 1);
      } else if (std::size_t equals = line.find('='); equals != std::string_view::npos) {
        lines.push_back({section, line.substr(0, equals), line.substr(equals + 1)});
      }
    }
    benchmark::DoNotOptimize(lines.data());
  }
  if (lines.empty()) state.SkipWithError("the file was not parsed");
}

// One key of a file while another is in the reader's cache: the whole file is read and parsed.
void UncachedProfileRead(benchmark::State& state) {
  cBenchWorld world;
  const std::string text = SlotConfigText(kSlots, true);
  const std::string files[2] = {world.WriteFile("a.ini", text), world.WriteFile("b.ini", text)};
  char value[128];
  size_t turn = 0;
  const uint64_t allocations = AllocationCount();
  for (auto _ : state) {
    ReadProfileString("Frequency_Variables", "Lvar999", "", value, sizeof value, files[turn].c_str());
    turn ^= 1;
  }
  state.counters["allocs/read"] =
      benchmark::Counter(static_cast<double>(AllocationCount() - allocations), benchmark::Counter::kAvgIterations);
  if (std::string(value) != "bench_freq_999") state.SkipWithError("the key was not read");
}

// The reader's part of the load: one batch answering the keys the load asks for, in its order.
void ProfileReadsOfLoad(benchmark::State& state) {
  cBenchWorld world;
  const std::string path = world.WriteFile("bench.ini", SlotConfigText(kSlots, true));
  struct cQuery {
    const char* section;
    std::string key;
  };
  std::vector<cQuery> queries;
  for (const char* key : {"MaxSounds", "ErrorFlag", "VolumeVarIn", "PanVarIn", "VolumeVarOut", "PanVarOut",
                          "VolumePlayed", "PanPlayed", "LoopPlayed", "LoopOut", "OldVolumeControl"}) {
    queries.push_back({"Config", key});
  }
  for (int32_t i = kSlots - 1; i >= 0; --i) {
    char number[16];
    SlotNumberText(i, number, sizeof number);
    queries.push_back({"Sounds", std::string("Sound") + number});
    for (const char* section : {"LVars", "Volume_Variables", "Pan_Variables", "Frequency_Variables"}) {
      queries.push_back({section, std::string("Lvar") + number});
    }
  }
  queries.push_back({"Config", "GlobalCommands"});
  char value[128];
  std::size_t found = 0;
  for (auto _ : state) {
    found = 0;
    BeginProfileReads(path.c_str());
    for (const cQuery& q : queries) found += ReadProfileString(q.section, q.key.c_str(), "", value, sizeof value, path.c_str()) != 0;
    EndProfileReads();
  }
  state.counters["keys/load"] = static_cast<double>(queries.size());
  if (found != 5 * kSlots + 1) state.SkipWithError("the keys were not read");
}

// The named-variable calls of one load, as the load made them.
struct cLoadHostCall {
  enum { kRegister, kLookup, kGet, kSet } kind;
  std::string name;
  int32_t id;
  double value;
};
std::vector<cLoadHostCall>* loadCalls = nullptr;
cHostFunctionTable loadRecorded{};

int32_t KZO_STDCALL RecordRegister(const char* name) {
  loadCalls->push_back({cLoadHostCall::kRegister, name, 0, 0.0});
  return loadRecorded.HostRegisterNamedVar(name);
}
int32_t KZO_STDCALL RecordLookup(const char* name) {
  loadCalls->push_back({cLoadHostCall::kLookup, name, 0, 0.0});
  return loadRecorded.HostLookupNamedVar(name);
}
double KZO_STDCALL RecordLoadGet(int32_t id) {
  loadCalls->push_back({cLoadHostCall::kGet, std::string(), id, 0.0});
  return loadRecorded.HostGetNamedVar(id);
}
void KZO_STDCALL RecordLoadSet(int32_t id, double v) {
  loadCalls->push_back({cLoadHostCall::kSet, std::string(), id, v});
  loadRecorded.HostSetNamedVar(id, v);
}

// The host's part of the load: its named-variable calls (3001 variables registered or looked up
// by name, their values read and written) replayed in order through the same fake host, the
// names already known to it as they are from the second load on.
void HostCallsOfLoad(benchmark::State& state) {
  cBenchWorld world;
  world.WriteFile("bench.ini", SlotConfigText(kSlots, true));
  if (!world.LoadConfiguration("bench.ini")) {
    state.SkipWithError("the configuration did not load");
    return;
  }
  cFakeHost& host = world.Host();
  std::vector<cLoadHostCall> calls;
  cHostFunctionTable& table = host.table;
  loadRecorded = table;
  loadCalls = &calls;
  table.HostRegisterNamedVar = RecordRegister;
  table.HostLookupNamedVar = RecordLookup;
  table.HostGetNamedVar = RecordLoadGet;
  table.HostSetNamedVar = RecordLoadSet;
  ReadConfiguration();
  BuildSlotTable();
  table = loadRecorded;
  loadCalls = nullptr;
  double sum = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    host.registered.clear();
    host.lookedUp.clear();
    state.ResumeTiming();
    for (const cLoadHostCall& call : calls) {
      switch (call.kind) {
        case cLoadHostCall::kRegister: sum += table.HostRegisterNamedVar(call.name.c_str()); break;
        case cLoadHostCall::kLookup: sum += table.HostLookupNamedVar(call.name.c_str()); break;
        case cLoadHostCall::kGet: sum += table.HostGetNamedVar(call.id); break;
        case cLoadHostCall::kSet: table.HostSetNamedVar(call.id, call.value); break;
      }
    }
  }
  benchmark::DoNotOptimize(sum);
  state.counters["calls/load"] = static_cast<double>(calls.size());
}

const bool registered = [] {
  static const std::string slotsText = SlotConfigText(kSlots, true);
  static const std::string manySectionsText = ManySectionsText();
  benchmark::RegisterBenchmark("OnePassParse/slots:1000", OnePassParse, slotsText)->Unit(benchmark::kMillisecond);
  // The loads get a longer minimum time: at 0.05 s the 1000-slot load ran 14 iterations and the
  // 10 MB rows one.
  benchmark::RegisterBenchmark("ConfigurationLoad/slots:1000", ConfigurationLoad, slotsText, kSlots)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(LongCaseMinTime(0.5));
  benchmark::RegisterBenchmark("ProfileReadsOfLoad/slots:1000", ProfileReadsOfLoad)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(LongCaseMinTime(0.2));
  benchmark::RegisterBenchmark("HostCallsOfLoad/slots:1000", HostCallsOfLoad)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(LongCaseMinTime(0.3));
  benchmark::RegisterBenchmark("UncachedProfileRead/slots:1000", UncachedProfileRead)->Unit(benchmark::kMillisecond);
  AddTimeRatioRow("Configuration load, 1000 slots (119 kB) / one-pass parse", "ConfigurationLoad/slots:1000",
                  "OnePassParse/slots:1000", 2.0);
  AddTimeRatioRow("Profile reads of that load (5012 keys) / one-pass parse", "ProfileReadsOfLoad/slots:1000",
                  "OnePassParse/slots:1000", 2.0);
  AddTimeRatioRow("The fake host's named-variable calls of that load (replayed) / one-pass parse",
                  "HostCallsOfLoad/slots:1000", "OnePassParse/slots:1000");
  AddTimeRatioRow("Configuration load, 1000 slots / the fake host's calls of it alone", "ConfigurationLoad/slots:1000",
                  "HostCallsOfLoad/slots:1000");
  benchmark::RegisterBenchmark("OnePassParse/sections:900000", OnePassParse, manySectionsText)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(LongCaseMinTime(0.5));
  benchmark::RegisterBenchmark("ConfigurationLoad/sections:900000", ConfigurationLoad, manySectionsText, 10)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(LongCaseMinTime(1.0));
  AddTimeRatioRow("Configuration load, 10 slots and 900 000 sections (10 MB) / one-pass parse",
                  "ConfigurationLoad/sections:900000", "OnePassParse/sections:900000");
  AddCounterRow("Configuration load, 10 MB file: most bytes held at once per byte of the file",
                "ConfigurationLoad/sections:900000", "peak_bytes/file_byte");
  AddCounterRow("Configuration load, 10 MB file: bytes held after it but the table's, per byte of the file",
                "ConfigurationLoad/sections:900000", "kept_bytes/file_byte", 0.001);
  AddTimeRatioRow("One key of a file not yet read / one-pass parse", "UncachedProfileRead/slots:1000",
                  "OnePassParse/slots:1000");
  return true;
}();

}  // namespace
