// Configuration load: BuildSlotTable of 1000 slots with all five slot sections, and INI reads.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "allocation_counter.h"
#include "bench_world.h"
#include "config/sound_slot_table.h"
#include "platform/profile.h"

namespace {

constexpr int32_t kSlots = 1000;

// state.range(0) 0: the file is in the INI reader's cache, as after ReadConfiguration;
// 1: another file was read last, so the build starts by parsing the configuration again.
void BuildSlotTable1000(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  cBenchWorld world;
  world.WriteFile("bench.ini", SlotConfigText(kSlots, true));
  const std::string other = world.WriteFile("other.ini", "[Config]\nMaxSounds=1\n");
  if (!world.LoadConfiguration("bench.ini") || slotTable.maxSounds != kSlots) {
    state.SkipWithError("the configuration did not load");
    return;
  }
  cFakeHost& host = world.Host();
  char value[16];
  uint64_t allocated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The fake host keeps every register and look-up name; without this it grows with each build.
    host.registered.clear();
    host.lookedUp.clear();
    if (cold) ReadProfileString("Config", "MaxSounds", "", value, sizeof value, other.c_str());
    const uint64_t before = AllocationCount();
    state.ResumeTiming();
    BuildSlotTable();
    allocated += AllocationCount() - before;
  }
  state.counters["allocs/build"] = benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * kSlots);
  if (world.BoxesShown() != 0 || slotTable.maxSounds != kSlots || slotTable.slots[kSlots - 1].frequencyVar == nullptr) {
    state.SkipWithError("the table was not built");
  }
}

// Two copies of the 1000-slot configuration read in turn: every read parses a whole file.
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
  state.counters["file_bytes"] = static_cast<double>(text.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  if (std::string(value) != "bench_freq_999") state.SkipWithError("the key was not read");
}

// One key of the same file from the cache: what BuildSlotTable pays for each of its reads.
void CachedProfileRead(benchmark::State& state) {
  cBenchWorld world;
  const std::string file = world.WriteFile("a.ini", SlotConfigText(kSlots, true));
  char value[128];
  ReadProfileString("Frequency_Variables", "Lvar999", "", value, sizeof value, file.c_str());
  const uint64_t allocations = AllocationCount();
  for (auto _ : state) {
    ReadProfileString("Frequency_Variables", "Lvar999", "", value, sizeof value, file.c_str());
    benchmark::DoNotOptimize(value);
  }
  state.counters["allocs/read"] =
      benchmark::Counter(static_cast<double>(AllocationCount() - allocations), benchmark::Counter::kAvgIterations);
  if (std::string(value) != "bench_freq_999") state.SkipWithError("the key was not read");
}

}  // namespace

BENCHMARK(BuildSlotTable1000)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(UncachedProfileRead)->Unit(benchmark::kMillisecond);
BENCHMARK(CachedProfileRead);
