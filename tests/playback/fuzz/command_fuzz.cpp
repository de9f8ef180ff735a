// libFuzzer target: a running module on the software DirectSound driven by a command stream.
// The bytes are decoded into named-variable writes, key events, simulator events, time steps and
// injected DirectSound faults. Checks: no crash, no update longer than a bound in host time, and
// the slot table's invariants after every update.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "audio/gauge_sound.h"
#include "bench_world.h"
#include "config/configuration.h"
#include "config/sound_slot_table.h"
#include "hostlink/host_gauge_interface.h"
#include "gauge/module_state.h"
#include "simlink/simconnect_link.h"
#include "subst_dsound/subst_dsound_control.h"
#include "winsys/winsys.h"
#include "winsys/winsys_control.h"

namespace {

// The longest an update may hold the simulator's thread, in host time: one restore wait of each
// device and the start-up's waits, with room to spare.
constexpr uint64_t kUpdateBoundMs = 4000;
constexpr uint32_t kUpdateMs = 55;
constexpr int32_t kSlots = 6;
constexpr int32_t kMissingSlot = 4;
std::string waveCache;

const double kValues[] = {0,    1,    2,     3,      4,     5,      6,     7,     8,   9,     10,  11,  12, 13, -1,
                          -2.5, 0.5,  2.9,   100,    -600,  -10000, 10000, 44100, 1e10, -1e10, 150, -5, 99, 1e300,
                          std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
constexpr uint32_t kKeys[] = {kKeyEventSoundToggle, kKeyEventSoundSet, kKeyEventSoundOn, kKeyEventSoundOff};
const int32_t kFaultCodes[] = {static_cast<int32_t>(0x88780096u) /* DSERR_BUFFERLOST */,
                               static_cast<int32_t>(0x80004005u) /* E_FAIL */,
                               static_cast<int32_t>(0x80070057u) /* DSERR_INVALIDPARAM */,
                               static_cast<int32_t>(0x8007000Eu) /* DSERR_OUTOFMEMORY */,
                               static_cast<int32_t>(0x88780078u) /* DSERR_NODRIVER */};
constexpr int32_t kFaultTimes[] = {1, 3, -1};
constexpr uint32_t kRestoreFailures[] = {0, 1, 5, 0xFFFFFFFFu};

void Check(bool condition) {
  if (!condition) std::abort();
}

template <typename Text>
void CheckTerminated(const Text& text) {
  Check(strnlen(text.c_str(), Text::Size()) < Text::Size());
}

std::string SlotName(int32_t i) { return "bench_cmd_0" + std::to_string(i); }

// Reads the input a byte at a time; past its end every byte is 0.
struct cReader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  double Value() { return kValues[Byte() % (sizeof kValues / sizeof kValues[0])]; }
};

void CheckSlotTable(int32_t maxSounds) {
  Check(slotTable.slots != nullptr && slotTable.maxSounds == maxSounds);
  for (int32_t i = 0; i < maxSounds; ++i) {
    const cSoundSlot& slot = slotTable.slots[i];
    Check(slot.loaded == 0 || slot.loaded == 1);
    Check(slot.playing == 0 || slot.playing == 1);
    Check(slot.failed == 0 || slot.failed == 1);
    Check(slot.status >= 0 && slot.status <= 2);
    // A slot's sound is always one the audio manager still holds.
    if (slot.sound != nullptr) Check(gaugeSound.IsLiveSound(slot.sound) == 1);
    CheckTerminated(*slot.soundFile);
    CheckTerminated(*slot.commandVar.name);
  }
  const cSoundSlot& global = slotTable.slots[maxSounds];
  Check(global.loaded == 0 && global.playing == 0 && global.sound == nullptr && global.soundFile->Empty());
  // What the buffers were given stays within what DirectSound takes.
  for (uint32_t b = 0; b < sds_buffer_count(); ++b) {
    sds::cBufferInfo info;
    if (sds_buffer_info(b, &info) == 0 || info.primary != 0) continue;
    Check(info.volume >= -10000 && info.volume <= 0);
    Check(info.pan >= -10000 && info.pan <= 10000);
  }
}

void Update(cBenchWorld& world, bool paused) {
  if (!paused) world.Host().pauseProbeValue += 1.0;
  const uint64_t before = winsys_now_ms();
  UpdateGauge(&gaugeHeader);
  Check(winsys_now_ms() - before <= kUpdateBoundMs);
  CheckSlotTable(kSlots);
  winsys_advance_ms(kUpdateMs);
}

void SimEvent(uint32_t eventId, uint32_t data, uint32_t words) {
  // A received event as SimConnect lays it out: size, version, kind, group, event, data.
  const uint32_t message[6] = {static_cast<uint32_t>(sizeof message), 4, kSimConnectMessageEvent, 0, eventId, data};
  OnSimEvent(message, words * 4, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The sound files are written once and linked into each input's world.
  const char* tmp = std::getenv("TMPDIR");
  waveCache = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kzo_command_fuzz_" + std::to_string(getpid());
  std::filesystem::create_directories(waveCache);
  cBenchWorld world;
  // Six slots over five files, one of them missing; slots 1 to 3 have control variables.
  for (int32_t i = 0; i < kSlots; ++i) {
    if (i == kMissingSlot) continue;
    const std::string path =
        world.WriteWave(SlotWaveName(i), static_cast<uint16_t>(1 + i % 2), 20 + 60 * static_cast<uint32_t>(i));
    std::filesystem::copy_file(path, waveCache + "/" + std::to_string(i) + ".wav");
  }
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(waveCache, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cBenchWorld world;
  for (int32_t i = 0; i < kSlots; ++i) {
    if (i == kMissingSlot) continue;
    const std::filesystem::path path = std::filesystem::path(world.ModuleFolder()) / SlotWaveName(i);
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::create_hard_link(waveCache + "/" + std::to_string(i) + ".wav", path);
  }
  world.WriteFile("sounds.ini", SlotConfigText(kSlots, true));
  Check(world.LoadConfiguration("sounds.ini"));
  Check(world.StartAudio());
  cFakeHost& host = world.Host();

  cReader in{data, size};
  bool paused = false;
  Update(world, paused);
  while (in.More()) {
    const uint8_t op = in.Byte();
    const uint8_t arg = in.Byte();
    switch (op % 10) {
      case 0:
        host.Set(SlotName(arg % kSlots), in.Value());
        break;
      case 1:
        host.Set("KZOGlobals", in.Value());
        break;
      case 2: {
        static const char* kControls[] = {"bench_vol_0", "bench_pan_0", "bench_freq_0"};
        host.Set(std::string(kControls[arg % 3]) + std::to_string(1 + arg / 3 % 3), in.Value());
        break;
      }
      case 3: {
        static const char* kModuleVars[] = {"kzo_xml_sound_volume_in", "kzo_xml_sound_pan_in", "Old Volume Control",
                                            "ViewSystemMessages"};
        host.Set(kModuleVars[arg % 4], in.Value());
        break;
      }
      case 4:
        host.SendKey(kKeys[arg % 4], in.Byte() % 3);
        break;
      case 5:
        paused = !paused;
        break;
      case 6:
        SimEvent(arg % 7, in.Byte() % 3, 6 - in.Byte() % 3);
        break;
      case 7:
        for (int n = 1 + arg % 8; n > 0; --n) Update(world, paused);
        break;
      case 8:
        sds_fail(arg % sds::kFaultCount, nullptr, kFaultCodes[in.Byte() % 5], kFaultTimes[in.Byte() % 3]);
        break;
      default:
        if (arg % 2 == 0) {
          sds_clear_faults();
        } else {
          sds_lose_all_buffers(kRestoreFailures[in.Byte() % 4]);
        }
        break;
    }
  }
  sds_clear_faults();
  // The faults gone, the module settles: a few more updates keep to the bound.
  for (int n = 0; n < 4; ++n) Update(world, paused);
  return 0;
}
