// The road of one sound command through the built module file in the substitute host: a gauge
// writes 1, the module loads and plays the WAV, reports the start, and writes 0 once it ended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../audio/audio_test_support.h"
#include "subst_dsound/subst_dsound_control.h"
#include "subst_host/host.h"

namespace {

using subst_host::cSubstHost;
using subst_host::cVarChange;
using subst_host::eSource;

constexpr const char* kModule = KZO_MODULE_FILE;
constexpr const char* kCommand = "kzo_xml_id_03";
constexpr uint32_t kRate = 44100;
constexpr uint32_t kSoundMs = 500;

// The module file copied into a simulator's gauges folder, beside its configuration file.
class cAircraftFolder {
 public:
  cAircraftFolder() {
    std::filesystem::create_directories(gauges_);
    std::filesystem::copy_file(kModule, gauges_ / "kzo_fsx_xml_sound.gau");
    WriteWaveFile(gauges_ / "tone.wav", 1, 1, kRate, 16, Pcm16Tone(kRate * kSoundMs / 1000));
    std::ofstream(gauges_ / "sound.ini") << "[Config]\nMaxSounds=5\n[Sounds]\nSound03=tone.wav\n";
    environment_.Set("APPDATA", folder_.Path());  // no device file: the default devices
  }
  std::string Module() const { return (gauges_ / "kzo_fsx_xml_sound.gau").string(); }

 private:
  cScratchFolder folder_;
  std::filesystem::path gauges_ = folder_ / "Sim/Gauges";
  cEnvironmentGuard environment_;
};

// The module's warnings (the start-up timer's message has no icon).
std::vector<std::string> Warnings(const cSubstHost& host) {
  std::vector<std::string> texts;
  for (const auto& box : host.MessageBoxes()) {
    if (box.icon != 0) texts.push_back(box.text);
  }
  return texts;
}

// The module's writes of one variable, in order.
std::vector<cVarChange> ModuleWrites(const cSubstHost& host, const std::string& name) {
  std::vector<cVarChange> writes;
  for (const cVarChange& change : host.Changes()) {
    if (change.name == name && change.writer == eSource::Module && !change.created) writes.push_back(change);
  }
  return writes;
}

TEST(CommandRoad, PlayOnceFromTheGaugeToTheSpeakers) {
  cAircraftFolder aircraft;
  sds_reset();
  cSubstHost host;
  ASSERT_TRUE(host.Start(aircraft.Module(), "sound.ini")) << host.LastError();
  host.Steps(3);  // the configuration is read, the audio starts, the slot loop runs
  ASSERT_TRUE(host.Has(kCommand));
  ASSERT_EQ(host.Get("SoundIsMuted"), 0.0);
  ASSERT_EQ(Warnings(host), std::vector<std::string>{});
  const uint32_t speakers = static_cast<uint32_t>(sds_find_device(&sds::kSpeakersGuid));
  ASSERT_EQ(sds_start_capture(speakers), 1);
  host.ClearRecords();

  host.Set(kCommand, 1.0);
  host.Step();
  const uint64_t started = host.NowMs();
  // Loaded and started in this update: the start report names its volume, pan and loop state.
  for (const char* name : {"kzo_volume_played", "kzo_pan_played", "kzo_loop_played"}) {
    SCOPED_TRACE(name);
    const std::vector<cVarChange> writes = ModuleWrites(host, name);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].timeMs, started);
    EXPECT_EQ(writes[0].newValue, 0.0);
  }
  EXPECT_EQ(host.Get(kCommand), 1.0);

  // While it plays the variable keeps 1; the first update after its end writes 0.
  uint64_t zeroAt = 0;
  for (int i = 0; i < 20 && zeroAt == 0; ++i) {
    host.Step();
    if (host.Get(kCommand) == 0.0) {
      zeroAt = host.NowMs();
    } else {
      ASSERT_EQ(host.Get(kCommand), 1.0);
      EXPECT_LT(host.NowMs(), started + kSoundMs + 1);
    }
  }
  ASSERT_NE(zeroAt, 0u);
  EXPECT_GE(zeroAt, started + kSoundMs);
  EXPECT_LT(zeroAt, started + kSoundMs + 1000 / host.Options().updatesPerSecond + 1);
  const std::vector<cVarChange> commandWrites = ModuleWrites(host, kCommand);
  ASSERT_EQ(commandWrites.size(), 1u);
  EXPECT_EQ(commandWrites[0].newValue, 0.0);
  host.Steps(2);

  sds_stop_capture(speakers);
  std::vector<int16_t> frames(2 * sds_take_capture(speakers, nullptr, 0));
  frames.resize(2 * sds_take_capture(speakers, frames.data(), frames.size() / 2));
  size_t audible = 0;
  size_t first = frames.size();
  size_t last = 0;
  for (size_t i = 0; i < frames.size() / 2; ++i) {
    if (frames[2 * i] == 0 && frames[2 * i + 1] == 0) continue;
    ++audible;
    if (first == frames.size()) first = i;
    last = i + 1;
  }
  // The whole half second, in one piece.
  EXPECT_EQ(audible, kRate * kSoundMs / 1000);
  EXPECT_EQ(last - first, audible);
  EXPECT_EQ(Warnings(host), std::vector<std::string>{});
  host.Stop();
}

}  // namespace
