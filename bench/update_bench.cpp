// The steady-state update: UpdateGauge over 10, 100 and 1000 slots, idle or all looping.
#include <benchmark/benchmark.h>

#include <memory>

#include "allocation_counter.h"
#include "bench_world.h"
#include "config/sound_slot_table.h"

namespace {

struct cUpdateCase {
  int32_t slots;
  bool looping;   // every slot's command variable holds 2 and its short sound loops
  bool controls;  // every slot has a volume, pan and frequency variable
  bool operator==(const cUpdateCase&) const = default;
};

// Building 1000 slots with their sounds takes longer than the updates measured, and the function
// of a case runs several times while the library settles its iteration count: one world per case.
std::unique_ptr<cBenchWorld> world;
cUpdateCase worldCase{};

bool SlotsInSteadyState(const cUpdateCase& c) {
  for (int32_t i = 0; i < slotTable.maxSounds; ++i) {
    const cSoundSlot& slot = slotTable.slots[i];
    const bool looping = slot.sound != nullptr && slot.loaded == 1 && slot.playing == 1 && slot.status == 2;
    const bool idle = slot.sound == nullptr && slot.loaded == 0 && slot.playing == 0;
    if (slot.failed != 0 || (c.looping ? !looping : !idle)) return false;
  }
  return true;
}

// The world of the case, its slots running; null when it could not be set up.
const char* Prepare(const cUpdateCase& c) {
  if (world != nullptr && worldCase == c) return nullptr;
  world.reset();
  world = std::make_unique<cBenchWorld>();
  worldCase = c;
  if (c.looping) {
    for (int32_t i = 0; i < c.slots; ++i) world->WriteWave(SlotWaveName(i), 1, 100);
  }
  world->WriteFile("bench.ini", SlotConfigText(c.slots, c.controls));
  if (!world->LoadConfiguration("bench.ini")) return "the configuration did not load";
  if (slotTable.maxSounds != c.slots) return "the table has the wrong number of slots";
  if (!world->StartAudio()) return "the audio did not start";
  if (c.looping) {
    for (int32_t i = 0; i < c.slots; ++i) world->Host().Set(slotTable.slots[i].commandVar.name.c_str(), 2.0);
  }
  // The first update loads and starts every sound; the second is already a steady one.
  world->Update();
  world->Update();
  if (world->BoxesShown() != 0) return "a message box was shown";
  if (!SlotsInSteadyState(c)) return "the slots did not reach their steady state";
  return nullptr;
}

void SteadyUpdate(benchmark::State& state) {
  const cUpdateCase c{static_cast<int32_t>(state.range(0)), state.range(1) != 0, state.range(2) != 0};
  if (const char* error = Prepare(c)) {
    world.reset();
    state.SkipWithError(error);
    return;
  }
  cFakeHost& host = world->Host();
  const int gets = host.gets;
  const int sets = host.sets;
  const uint64_t allocations = AllocationCount();
  for (auto _ : state) world->Update();
  const uint64_t allocated = AllocationCount() - allocations;
  state.counters["reads/update"] = benchmark::Counter(host.gets - gets, benchmark::Counter::kAvgIterations);
  state.counters["writes/update"] = benchmark::Counter(host.sets - sets, benchmark::Counter::kAvgIterations);
  state.counters["allocs/update"] =
      benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * c.slots);
  if (world->BoxesShown() != 0 || !SlotsInSteadyState(c)) {
    state.SkipWithError("the slots left their steady state");
    return;
  }
  if (allocated != 0 && AllocationTracingWanted()) {
    TraceAllocations(true);
    world->Update();
    TraceAllocations(false);
  }
}

}  // namespace

BENCHMARK(SteadyUpdate)
    ->ArgNames({"slots", "looping", "controls"})
    ->ArgsProduct({{10, 100, 1000}, {0, 1}, {0, 1}});
