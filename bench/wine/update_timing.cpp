// Timing under Wine: the Windows module on Wine's DirectSound and its private-profile reader.
// - The configuration load of 1000 slots (the first update) against one pass over the same file
//   in this process.
// - Updates with 16, 64 and 256 looping sounds whose volume and pan change before every update,
//   the device played in real time (run it with the paced capture), against the host reads of
//   the same update made in this process without the module (by id through the host's function
//   table, the ids looked up once, as the module reads them); and 64 and 256 sounds whose
//   variables change beyond the range (so the buffers' values stay), or stay still.
// - Updates of 1000 slots with their control variables and no sound playing (the slot table's
//   own cost), against the host reads of the same update.
// Every update case also counts the module's own heap calls per update: its imports of malloc,
// calloc and realloc (the C runtime is msvcrt.dll, libstdc++'s operator new included) are
// pointed at counters for the timed updates.
//
// usage: update_timing WORK_FOLDER MODULE_PATH [UPDATES [idle]]   (idle: the 1000-slot case only)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "subst_host/host.h"
#include "tone_wave.h"
#include "win32_probe.h"

using subst_host::cSubstHost;

namespace {

using cClock = std::chrono::steady_clock;

// The module's heap calls, counted through its import address table.
uint64_t heapCalls = 0;
void* (*realMalloc)(size_t) = nullptr;
void* (*realCalloc)(size_t, size_t) = nullptr;
void* (*realRealloc)(void*, size_t) = nullptr;
void* CountedMalloc(size_t n) { ++heapCalls; return realMalloc(n); }
void* CountedCalloc(size_t n, size_t size) { ++heapCalls; return realCalloc(n, size); }
void* CountedRealloc(void* p, size_t n) { ++heapCalls; return realRealloc(p, n); }

// Points the module's msvcrt.dll imports of the three at the counters; the number redirected.
int CountModuleHeapCalls(void* module) {
  if (module == nullptr) return 0;
  auto* base = static_cast<uint8_t*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  int redirected = 0;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name != 0; ++d) {
    if (_stricmp(reinterpret_cast<const char*>(base + d->Name), "msvcrt.dll") != 0) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const char* name = reinterpret_cast<const char*>(
          reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name);
      void* counter = nullptr;
      void* real = reinterpret_cast<void*>(slots->u1.Function);
      if (std::strcmp(name, "malloc") == 0) {
        realMalloc = reinterpret_cast<void* (*)(size_t)>(real);
        counter = reinterpret_cast<void*>(CountedMalloc);
      } else if (std::strcmp(name, "calloc") == 0) {
        realCalloc = reinterpret_cast<void* (*)(size_t, size_t)>(real);
        counter = reinterpret_cast<void*>(CountedCalloc);
      } else if (std::strcmp(name, "realloc") == 0) {
        realRealloc = reinterpret_cast<void* (*)(void*, size_t)>(real);
        counter = reinterpret_cast<void*>(CountedRealloc);
      }
      if (counter == nullptr || real == counter) continue;
      DWORD was = 0;
      if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &was)) continue;
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(counter);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, was, &was);
      ++redirected;
    }
  }
  return redirected;
}
constexpr uint32_t kRate = 44100;
constexpr uint32_t kUpdateMs = 55;

double MsSince(cClock::time_point start) {
  return std::chrono::duration<double, std::milli>(cClock::now() - start).count();
}

std::string Number(int32_t i) {
  char text[16];
  std::snprintf(text, sizeof text, i < 10 ? "0%d" : "%d", static_cast<int>(i));
  return text;
}

// count slots, each with its command, volume and pan variable (and with sounds, its own file).
std::string SlotConfig(int32_t count, bool withFiles) {
  std::string text = "[Config]\r\nMaxSounds=" + std::to_string(count) + "\r\n";
  const char* sections[] = {"Sounds", "LVars", "Volume_Variables", "Pan_Variables", "Frequency_Variables"};
  const char* prefixes[] = {"Sound", "Lvar", "Lvar", "Lvar", "Lvar"};
  const char* values[] = {"loop_", "cmd_", "vol_", "pan_", "freq_"};
  for (int s = 0; s < 5; ++s) {
    text += std::string("[") + sections[s] + "]\r\n";
    for (int32_t i = 0; i < count; ++i) {
      text += prefixes[s] + Number(i) + "=" + values[s] + Number(i);
      text += s == 0 ? (withFiles ? ".wav" : ".wav,-600") : "";
      text += "\r\n";
    }
  }
  return text;
}

struct cFolder {
  std::filesystem::path root, gauges;
  cFolder(const std::filesystem::path& work, const std::string& name, const char* module) {
    root = work / name;
    gauges = root / "Gauges";
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::filesystem::create_directories(gauges);
    std::filesystem::create_directories(root / "appdata");
    std::filesystem::copy_file(module, gauges / "kzo_fsx_xml_sound.gau");
    wine_probe::SetEnvironment("APPDATA", (root / "appdata").string().c_str());
  }
};

// The least a reader can do with the file: read it once and split it into sections, keys, values.
double OnePassParseMs(const std::filesystem::path& path, size_t* keys) {
  const auto start = cClock::now();
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct cLine {
    std::string_view section, key, value;
  };
  std::vector<cLine> lines;
  std::string_view rest(bytes), section;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() == '[') {
      section = line.substr(1, line.find(']') - 1);
    } else if (size_t equals = line.find('='); equals != std::string_view::npos) {
      lines.push_back({section, line.substr(0, equals), line.substr(equals + 1)});
    }
  }
  *keys = lines.size();
  return MsSince(start);
}

// The ids of the variables the update reads (command, frequency, pan and volume of each slot),
// looked up once through the host's function table as the module's binding does; empty when one
// is missing.
std::vector<int32_t> SlotVariableIds(cSubstHost& host, int32_t slots) {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < slots; ++i) {
    for (const char* prefix : {"cmd_", "freq_", "pan_", "vol_"}) {
      const int32_t id = host.Table().HostLookupNamedVar((prefix + Number(i)).c_str());
      if (id <= 0) return {};
      ids.push_back(id);
    }
  }
  return ids;
}

// The reference of an update: the same reads by id through the same table, timed.
double ReadsByIdMs(cSubstHost& host, const std::vector<int32_t>& ids) {
  const auto get = host.Table().HostGetNamedVar;
  const auto start = cClock::now();
  double sum = 0.0;
  for (int32_t id : ids) sum += get(id);
  return MsSince(start) + (sum == 12345.678 ? 1 : 0);
}

std::string HeapCallsText(int redirected, uint64_t calls, int updates) {
  if (redirected == 0) return "not counted";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(calls) / updates);
  return text;
}

std::string ModulePath(const cFolder& folder) { return (folder.gauges / "kzo_fsx_xml_sound.gau").string(); }

bool StartModule(cSubstHost& host, const cFolder& folder) {
  if (host.Start(ModulePath(folder), "bench.ini")) return true;
  std::printf("FAIL the module did not start: %s\n", host.LastError().c_str());
  return false;
}

// Each update timed around the host's update call alone, and its reference, the slots' reads by
// id, timed right after it; before runs ahead of each update, untimed.
struct cTimings {
  std::vector<double> module, reads;
};
template <typename Before>
cTimings TimedUpdates(cSubstHost& host, const std::vector<int32_t>& ids, int updates, Before before) {
  cTimings t;
  for (int u = 0; u < updates; ++u) {
    host.AdvanceTime(kUpdateMs);
    before();
    auto start = cClock::now();
    host.Update();
    t.module.push_back(MsSince(start));
    t.reads.push_back(ReadsByIdMs(host, ids));
  }
  return t;
}

int ConfigurationLoad(const std::filesystem::path& work, const char* module) {
  constexpr int32_t kSlots = 1000;
  cFolder folder(work, "config", module);
  const std::filesystem::path ini = folder.gauges / "bench.ini";
  std::ofstream(ini, std::ios::binary) << SlotConfig(kSlots, false);
  cSubstHost host;
  if (!StartModule(host, folder)) return 1;
  // The first update locates, reads and builds the configuration (and allocates: the counter's
  // proof that it sees the module's heap calls).
  const int redirected = CountModuleHeapCalls(wine_probe::LoadedModule(ModulePath(folder)));
  const uint64_t heapCallsBefore = heapCalls;
  const auto start = cClock::now();
  host.Update();
  const double loadMs = MsSince(start);
  const uint64_t loadHeapCalls = heapCalls - heapCallsBefore;
  const bool built = host.Has("cmd_00") && host.Has("cmd_999") && host.Has("freq_999");
  host.Stop();
  size_t keys = 0;
  double parseMs = 1e30;
  for (int i = 0; i < 5; ++i) parseMs = std::min(parseMs, OnePassParseMs(ini, &keys));
  std::printf("| Configuration load, 1000 slots (%zu keys) / one-pass parse | %.1f ms | %.3f ms | %.0fx | %s (the load) |\n",
              keys, loadMs, parseMs, loadMs / parseMs, HeapCallsText(redirected, loadHeapCalls, 1).c_str());
  if (!built) {
    std::printf("FAIL the slot table was not built\n");
    return 1;
  }
  return 0;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

// 1000 slots with command, volume and pan variables, no sound loaded: every update reads each
// slot's variables and does nothing else.
int IdleSlots(const std::filesystem::path& work, const char* module, int updates) {
  constexpr int32_t kSlots = 1000;
  cFolder folder(work, "idle_1000", module);
  std::ofstream(folder.gauges / "bench.ini", std::ios::binary) << SlotConfig(kSlots, true);
  cSubstHost host;
  if (!StartModule(host, folder)) return 1;
  host.Steps(5);
  const std::vector<int32_t> ids = SlotVariableIds(host, kSlots);
  if (ids.empty()) {
    std::printf("FAIL the slots' variables were not registered\n");
    return 1;
  }
  const int redirected = CountModuleHeapCalls(wine_probe::LoadedModule(ModulePath(folder)));
  const uint64_t heapCallsBefore = heapCalls;
  const auto [module_, reads] = TimedUpdates(host, ids, updates, [] {});
  const uint64_t updateHeapCalls = heapCalls - heapCallsBefore;
  const bool built = host.Has("cmd_999") && host.MessageBoxes().empty();
  host.Stop();
  std::printf("| 1000 slots, no sound playing: update min / median / p95 / max | %.3f / %.3f / %.3f / %.3f ms | %.3f ms | "
              "%.1fx | %s |\n",
              *std::min_element(module_.begin(), module_.end()), Percentile(module_, 0.5), Percentile(module_, 0.95),
              *std::max_element(module_.begin(), module_.end()),
              Percentile(reads, 0.5), Percentile(module_, 0.5) / Percentile(reads, 0.5),
              HeapCallsText(redirected, updateHeapCalls, updates).c_str());
  if (!built) {
    std::printf("FAIL the 1000 slots were not built without a message\n");
    return 1;
  }
  return 0;
}

enum class cChange {
  kInRange,      // every volume and pan variable gets a new value before each update
  kBeyondRange,  // a new value each update, but beyond the range: the buffer's stays the same
  kNone,
};

int Loops(const std::filesystem::path& work, const char* module, int32_t sounds, int updates, cChange change) {
  cFolder folder(work, "loops_" + std::to_string(sounds), module);
  // One second of a quiet sine for each sound, 16-bit mono 44.1 kHz (Wine resamples it).
  for (int32_t i = 0; i < sounds; ++i)
    tone_wave::Write(folder.gauges / ("loop_" + Number(i) + ".wav"), kRate, kRate, 200.0 + 10.0 * i, 0.03);
  std::ofstream(folder.gauges / "bench.ini", std::ios::binary) << SlotConfig(sounds, true);
  cSubstHost host;
  if (!StartModule(host, folder)) return 1;
  host.Steps(5);
  for (int32_t i = 0; i < sounds; ++i) host.Set("cmd_" + Number(i), 2.0);
  host.Steps(5);
  const std::vector<int32_t> ids = SlotVariableIds(host, sounds);
  if (ids.empty()) {
    std::printf("FAIL the slots' variables were not registered\n");
    return 1;
  }
  const int redirected = CountModuleHeapCalls(wine_probe::LoadedModule(ModulePath(folder)));
  const uint64_t heapCallsBefore = heapCalls;
  bool flip = false;
  const auto [module_, reads] = TimedUpdates(host, ids, updates, [&] {
    flip = !flip;
    for (int32_t i = 0; i < sounds && change != cChange::kNone; ++i) {
      const bool beyond = change == cChange::kBeyondRange;
      host.Set("vol_" + Number(i), beyond ? (flip ? -20000.0 : -30000.0) : (flip ? -700.0 : -600.0));
      host.Set("pan_" + Number(i), beyond ? (flip ? 20000.0 : 30000.0) : (flip ? -1000.0 : 1000.0));
    }
  });
  const uint64_t updateHeapCalls = heapCalls - heapCallsBefore;
  const bool looping = host.Get("cmd_00") == 2.0 && host.MessageBoxes().empty();
  host.Stop();
  std::printf("| %d looping sounds, volume and pan %s: update median / p95 / max | %.2f / %.2f / %.2f ms | "
              "%.3f ms | %.0fx | %s |\n",
              static_cast<int>(sounds),
              change == cChange::kInRange ? "changing" : change == cChange::kBeyondRange ? "changing beyond their range" : "still", Percentile(module_, 0.5), Percentile(module_, 0.95),
              *std::max_element(module_.begin(), module_.end()), Percentile(reads, 0.5),
              Percentile(module_, 0.5) / Percentile(reads, 0.5), HeapCallsText(redirected, updateHeapCalls, updates).c_str());
  if (!looping) {
    std::printf("FAIL the sounds did not loop without a message\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: update_timing WORK_FOLDER MODULE_PATH [UPDATES [idle]]\n");
    return 2;
  }
  const std::filesystem::path work = argv[1];
  const int updates = argc > 3 ? std::atoi(argv[3]) : 100;
  std::printf("| Case (under Wine, %d-bit module) | Time | Reference | Ratio | Module heap calls per update |\n"
              "|---|---:|---:|---:|---:|\n",
              static_cast<int>(8 * sizeof(void*)));
  if (argc > 4 && std::strcmp(argv[4], "idle") == 0) return IdleSlots(work, argv[2], updates);
  int failed = ConfigurationLoad(work, argv[2]);
  failed |= IdleSlots(work, argv[2], updates);
  for (int32_t sounds : {16, 64, 256}) failed |= Loops(work, argv[2], sounds, updates, cChange::kInRange);
  for (int32_t sounds : {64, 256}) failed |= Loops(work, argv[2], sounds, updates, cChange::kBeyondRange);
  for (int32_t sounds : {64, 256}) failed |= Loops(work, argv[2], sounds, updates, cChange::kNone);
  return failed;
}
