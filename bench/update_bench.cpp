// The steady-state update: UpdateGauge over 1 to 1000 slots, against an ideal loop that makes
// the same host calls through the same host table and does nothing else; the looping cases also
// against a loop that makes the same host calls and the same device calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "audio/audio_device_interface.h"
#include "audio/gauge_sound.h"
#include "bench_world.h"
#include "config/sound_slot_table.h"
#include "ratio_table.h"

namespace {

enum class cLoad {
  kIdle,                // no command pending, no control variable
  kControls,            // idle, every slot with a volume, pan and frequency variable
  kLoopingWithChanges,  // every slot loops its own sound; its volume and pan change every update
};

const char* LoadName(cLoad load) {
  switch (load) {
    case cLoad::kIdle: return "idle";
    case cLoad::kControls: return "controls";
    case cLoad::kLoopingWithChanges: return "looping_changes";
  }
  return "";
}

struct cUpdateCase {
  int32_t slots;
  cLoad load;
  bool operator==(const cUpdateCase&) const = default;
};

// The named-variable store of the update cases: the values by id in one array, so that a host
// read costs what a real host's would at best (the fake host's std::map would be most of the
// update and hide the module's own cost). The module and the ideal loop both read through it.
std::vector<double> flatValues;
int flatGets = 0;
int flatSets = 0;

double KZO_STDCALL FlatGet(int32_t id) {
  ++flatGets;
  return id > 0 && static_cast<std::size_t>(id) < flatValues.size() ? flatValues[static_cast<std::size_t>(id)] : 0.0;
}

void KZO_STDCALL FlatSet(int32_t id, double v) {
  ++flatSets;
  if (id > 0 && static_cast<std::size_t>(id) < flatValues.size()) flatValues[static_cast<std::size_t>(id)] = v;
}

// One host call of an update, as the ideal loop repeats it; or one device call, as the loop of
// host and device calls repeats it (id: the volume, pan or frequency given).
struct cHostCall {
  enum { kGet, kSet, kReadVariable, kGetStatus, kSetVolume, kSetPan, kSetFrequency } kind;
  int32_t id;
  double value;
  cAudioBuffer* buffer = nullptr;
};

// Building 1000 slots with their sounds takes longer than the updates measured, and a case's
// function runs several times while the library settles its iteration count: one world at a
// time, shared by a case and its ideal loop.
struct cUpdateWorld {
  cUpdateCase c;
  std::unique_ptr<cBenchWorld> world;
  std::vector<double*> volumeValues;  // the host's storage of each slot's volume variable
  std::vector<double*> panValues;
  std::vector<cHostCall> calls;       // the host calls of one steady update
  // The host and device calls of two steady updates in turn, the first made with flip set as
  // firstFlip (the control values alternate, so do the volumes and pans given).
  std::vector<cHostCall> deviceCalls[2];
  bool firstFlip = false;
  bool flip = false;

  // The control values of the next update: every volume and pan differs from the last.
  void Change() {
    flip = !flip;
    for (double* v : volumeValues) *v = flip ? -700.0 : -600.0;
    for (double* v : panValues) *v = flip ? -1000.0 : 1000.0;
  }
};
std::unique_ptr<cUpdateWorld> shared;

bool SlotsInSteadyState(const cUpdateCase& c) {
  for (int32_t i = 0; i < slotTable.maxSounds; ++i) {
    const cSoundSlot& slot = slotTable.slots[i];
    const bool looping = slot.sound != nullptr && slot.loaded == 1 && slot.playing == 1 && slot.status == 2;
    const bool idle = slot.sound == nullptr && slot.loaded == 0 && slot.playing == 0;
    if (slot.failed != 0 || (c.load == cLoad::kLoopingWithChanges ? !looping : !idle)) return false;
  }
  return true;
}

std::vector<cHostCall>* recording = nullptr;
cHostFunctionTable recorded{};

double KZO_STDCALL RecordGet(int32_t id) {
  recording->push_back({cHostCall::kGet, id, 0.0});
  return recorded.HostGetNamedVar(id);
}
void KZO_STDCALL RecordSet(int32_t id, double v) {
  recording->push_back({cHostCall::kSet, id, v});
  recorded.HostSetNamedVar(id, v);
}
int32_t KZO_STDCALL RecordReadVariable(cHostVariableRecord* record) {
  recording->push_back({cHostCall::kReadVariable, record != nullptr ? record->variableCode : 0, 0.0});
  return recorded.HostReadVariable(record);
}

// Stands in for a sound's buffer while an update is recorded: notes the calls that change or ask
// its state in the order they come with the host calls, and passes every call on.
class cRecordingBuffer final : public cAudioBuffer {
 public:
  explicit cRecordingBuffer(cAudioBuffer* inner) : inner_(inner) {}
  cAudioBuffer* Inner() const { return inner_; }

  int32_t SetFormat(const cWaveFormat* format) noexcept override { return inner_->SetFormat(format); }
  int32_t Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1, void** region2, uint32_t* bytes2,
               uint32_t flags) noexcept override {
    return inner_->Lock(offset, bytes, region1, bytes1, region2, bytes2, flags);
  }
  int32_t Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2) noexcept override {
    return inner_->Unlock(region1, bytes1, region2, bytes2);
  }
  int32_t Play(uint32_t reserved1, uint32_t priority, uint32_t flags) noexcept override {
    ++unexpected;
    return inner_->Play(reserved1, priority, flags);
  }
  int32_t Stop() noexcept override {
    ++unexpected;
    return inner_->Stop();
  }
  int32_t SetCurrentPosition(uint32_t position) noexcept override {
    ++unexpected;
    return inner_->SetCurrentPosition(position);
  }
  int32_t GetStatus(uint32_t* status) noexcept override {
    Note(cHostCall::kGetStatus, 0);
    return inner_->GetStatus(status);
  }
  int32_t SetVolume(int32_t volume) noexcept override {
    Note(cHostCall::kSetVolume, volume);
    return inner_->SetVolume(volume);
  }
  int32_t SetPan(int32_t pan) noexcept override {
    Note(cHostCall::kSetPan, pan);
    return inner_->SetPan(pan);
  }
  int32_t SetFrequency(uint32_t frequency) noexcept override {
    Note(cHostCall::kSetFrequency, static_cast<int32_t>(frequency));
    return inner_->SetFrequency(frequency);
  }
  int32_t GetVolume(int32_t* volume) noexcept override { return inner_->GetVolume(volume); }
  int32_t GetPan(int32_t* pan) noexcept override { return inner_->GetPan(pan); }
  int32_t GetFrequency(uint32_t* frequency) noexcept override { return inner_->GetFrequency(frequency); }
  int32_t Restore() noexcept override {
    ++unexpected;
    return inner_->Restore();
  }
  uint32_t Release() noexcept override {
    ++unexpected;
    return inner_->Release();
  }

  static inline int unexpected = 0;  // calls a steady update should not make

 private:
  void Note(decltype(cHostCall::kind) kind, int32_t value) {
    if (recording != nullptr) recording->push_back({kind, value, 0.0, inner_});
  }
  cAudioBuffer* inner_;
};

// A sound's buffer replaced for a while without a release: the module's one reference stays
// with the caller.
void PutBuffer(cSound& sound, cAudioBuffer* buffer) {
  (void)sound.buffer.release();
  sound.buffer.reset(buffer);
}

// One update with every named-variable get and set and every host-variable read noted into
// calls; with buffers, the device calls of every slot's sound too.
bool RecordUpdate(cUpdateWorld& w, std::vector<cHostCall>& calls, bool buffers) {
  cHostFunctionTable& table = w.world->Host().table;
  std::vector<std::unique_ptr<cRecordingBuffer>> standIns;
  for (int32_t i = 0; buffers && i < slotTable.maxSounds; ++i) {
    cSound* sound = slotTable.slots[i].sound;
    if (sound == nullptr || sound->buffer.get() == nullptr) continue;
    standIns.push_back(std::make_unique<cRecordingBuffer>(sound->buffer.get()));
    PutBuffer(*sound, standIns.back().get());
  }
  recorded = table;
  recording = &calls;
  table.HostGetNamedVar = RecordGet;
  table.HostSetNamedVar = RecordSet;
  table.HostReadVariable = RecordReadVariable;
  cRecordingBuffer::unexpected = 0;
  w.Change();
  w.world->Update();
  table = recorded;
  recording = nullptr;
  std::size_t next = 0;
  for (int32_t i = 0; buffers && i < slotTable.maxSounds; ++i) {
    cSound* sound = slotTable.slots[i].sound;
    if (sound == nullptr || sound->buffer.get() == nullptr) continue;
    if (next == standIns.size() || sound->buffer.get() != standIns[next].get()) return false;
    PutBuffer(*sound, standIns[next++]->Inner());
  }
  return next == standIns.size() && cRecordingBuffer::unexpected == 0;
}

// The world of the case, its slots running; an error text when it could not be set up.
const char* Prepare(const cUpdateCase& c) {
  if (shared != nullptr && shared->c == c) return nullptr;
  shared.reset();
  auto w = std::make_unique<cUpdateWorld>();
  w->c = c;
  w->world = std::make_unique<cBenchWorld>();
  cBenchWorld& world = *w->world;
  const bool looping = c.load == cLoad::kLoopingWithChanges;
  if (looping) {
    for (int32_t i = 0; i < c.slots; ++i) world.WriteWave(SlotWaveName(i), 1, 100);
  }
  world.WriteFile("bench.ini", SlotConfigText(c.slots, c.load != cLoad::kIdle));
  if (!world.LoadConfiguration("bench.ini")) return "the configuration did not load";
  if (slotTable.maxSounds != c.slots) return "the table has the wrong number of slots";
  if (!world.StartAudio()) return "the audio did not start";
  cFakeHost& host = world.Host();
  for (int32_t i = 0; i < c.slots && looping; ++i) host.Set(slotTable.slots[i].commandVar.name->c_str(), 2.0);
  // From here on the values live in the flat store.
  flatValues.assign(host.names.size() + 1, 0.0);
  for (const auto& [id, value] : host.values) flatValues.at(static_cast<std::size_t>(id)) = value;
  host.table.HostGetNamedVar = FlatGet;
  host.table.HostSetNamedVar = FlatSet;
  // The first update loads and starts every sound (which may create variables: the store is
  // made large enough); the second is already a steady one.
  flatValues.resize(flatValues.size() + 16, 0.0);
  world.Update();
  world.Update();
  for (int32_t i = 0; i < c.slots && looping; ++i) {
    const cSoundSlot& slot = slotTable.slots[i];
    w->volumeValues.push_back(&flatValues.at(static_cast<std::size_t>(slot.volumeVar->id)));
    w->panValues.push_back(&flatValues.at(static_cast<std::size_t>(slot.panVar->id)));
  }
  RecordUpdate(*w, w->calls, false);
  if (looping) {
    w->firstFlip = !w->flip;
    if (!RecordUpdate(*w, w->deviceCalls[0], true) || !RecordUpdate(*w, w->deviceCalls[1], true))
      return "the sounds' buffers changed while an update was recorded";
  }
  if (world.BoxesShown() != 0) return "a message box was shown";
  if (!SlotsInSteadyState(c)) return "the slots did not reach their steady state";
  shared = std::move(w);
  return nullptr;
}

// The case's world, or null with the case skipped and its error given.
cUpdateWorld* PreparedWorld(benchmark::State& state, const cUpdateCase& c) {
  if (const char* error = Prepare(c)) {
    shared.reset();
    state.SkipWithError(error);
    return nullptr;
  }
  return shared.get();
}

void SteadyUpdate(benchmark::State& state, cUpdateCase c) {
  cUpdateWorld* prepared = PreparedWorld(state, c);
  if (prepared == nullptr) return;
  cUpdateWorld& w = *prepared;
  const int gets = flatGets;
  const int sets = flatSets;
  const uint64_t allocations = AllocationCount();
  for (auto _ : state) {
    w.Change();
    w.world->Update();
  }
  const uint64_t allocated = AllocationCount() - allocations;
  state.counters["reads/update"] = benchmark::Counter(flatGets - gets, benchmark::Counter::kAvgIterations);
  state.counters["writes/update"] = benchmark::Counter(flatSets - sets, benchmark::Counter::kAvgIterations);
  state.counters["allocs/update"] = benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * c.slots);
  if (w.world->BoxesShown() != 0 || !SlotsInSteadyState(c)) {
    state.SkipWithError("the slots left their steady state");
    return;
  }
  if (allocated != 0 && AllocationTracingWanted()) {
    TraceAllocations(true);
    w.world->Update();
    TraceAllocations(false);
  }
}

// The calls given, in order; host calls through table.
void ReplayCalls(const cHostFunctionTable& table, const std::vector<cHostCall>& calls) {
  double sum = 0.0;
  uint32_t status = 0;
  for (const cHostCall& call : calls) {
    switch (call.kind) {
      case cHostCall::kGet: sum += table.HostGetNamedVar(call.id); break;
      case cHostCall::kSet: table.HostSetNamedVar(call.id, call.value); break;
      case cHostCall::kReadVariable: {
        cHostVariableRecord record{};
        record.variableCode = call.id;
        table.HostReadVariable(&record);
        sum += record.value;
        break;
      }
      case cHostCall::kGetStatus: call.buffer->GetStatus(&status); sum += status; break;
      case cHostCall::kSetVolume: call.buffer->SetVolume(call.id); break;
      case cHostCall::kSetPan: call.buffer->SetPan(call.id); break;
      case cHostCall::kSetFrequency: call.buffer->SetFrequency(static_cast<uint32_t>(call.id)); break;
    }
  }
  benchmark::DoNotOptimize(sum);
}

// The same host calls as one steady update of the case, in the same order, through the same
// table, with the same changes of the control values: what an update cannot do without.
void IdealUpdate(benchmark::State& state, cUpdateCase c) {
  cUpdateWorld* prepared = PreparedWorld(state, c);
  if (prepared == nullptr) return;
  cUpdateWorld& w = *prepared;
  const cHostFunctionTable& table = w.world->Host().table;
  for (auto _ : state) {
    w.Change();
    ReplayCalls(table, w.calls);
  }
  state.counters["calls/update"] = static_cast<double>(w.calls.size());
}

// The looping cases' floor: the host calls of a steady update and the device calls it made on
// each sound's buffer (the loop's GetStatus, SetPan, SetVolume), in the same order, with the
// values that update gave: what the update cannot do without once the device is counted.
void IdealDeviceUpdate(benchmark::State& state, cUpdateCase c) {
  cUpdateWorld* prepared = PreparedWorld(state, c);
  if (prepared == nullptr) return;
  cUpdateWorld& w = *prepared;
  const cHostFunctionTable& table = w.world->Host().table;
  for (auto _ : state) {
    w.Change();
    ReplayCalls(table, w.deviceCalls[w.flip == w.firstFlip ? 0 : 1]);
  }
  std::size_t device = 0;
  for (const cHostCall& call : w.deviceCalls[0]) device += call.buffer != nullptr;
  state.counters["calls/update"] = static_cast<double>(w.deviceCalls[0].size());
  state.counters["device_calls/update"] = static_cast<double>(device);
  if (!SlotsInSteadyState(c)) state.SkipWithError("the slots left their steady state");
}

// Each case and its ideal loops one after the other, so they share their world.
const bool registered = [] {
  const int32_t slotCounts[] = {1, 8, 64, 512, 1000};
  const cLoad loads[] = {cLoad::kIdle, cLoad::kControls, cLoad::kLoopingWithChanges};
  for (cLoad load : loads) {
    for (int32_t slots : slotCounts) {
      const cUpdateCase c{slots, load};
      const std::string args = "/slots:" + std::to_string(slots) + "/load:" + LoadName(load);
      benchmark::RegisterBenchmark(("IdealUpdate" + args).c_str(), IdealUpdate, c);
      if (load == cLoad::kLoopingWithChanges)
        benchmark::RegisterBenchmark(("IdealDeviceUpdate" + args).c_str(), IdealDeviceUpdate, c);
      benchmark::RegisterBenchmark(("SteadyUpdate" + args).c_str(), SteadyUpdate, c);
      std::optional<double> target;
      if (slots == 1000 && load == cLoad::kIdle) target = 1.5;
      if (slots == 1000 && load == cLoad::kLoopingWithChanges) target = 3.0;
      const char* what = load == cLoad::kIdle       ? "idle"
                         : load == cLoad::kControls ? "idle, control variables"
                                                    : "looping, volume and pan changing";
      AddTimeRatioRow("Update, " + std::to_string(slots) + " slots, " + what + " / ideal host reads",
                      "SteadyUpdate" + args, "IdealUpdate" + args, target);
    }
  }
  for (int32_t slots : slotCounts) {
    const std::string args = "/slots:" + std::to_string(slots) + "/load:looping_changes";
    AddTimeRatioRow("Update, " + std::to_string(slots) +
                        " slots, looping, volume and pan changing / ideal host reads and device calls",
                    "SteadyUpdate" + args, "IdealDeviceUpdate" + args);
  }
  AddCounterRow("Heap allocations per update, every update case", "SteadyUpdate/", "allocs/update", 0.0);
  return true;
}();

}  // namespace
