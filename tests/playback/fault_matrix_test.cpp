// Every audio step that can fail while sounds run, and lost buffers, injected once, a few times and
// for good on the voice device while other sounds loop on the primary device: the module goes on,
// its reports and its updates stay bounded, the other sounds keep playing, and once the fault is
// gone every slot plays again after a reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "audio/audio_device_interface.h"
#include "gauge/module_state.h"
#include "playback_fixture.h"
#include "winsys/winsys_control.h"

namespace {

constexpr uint32_t kLostBuffers = sds::kFaultCount;  // not a step: the voice device's buffers are lost
constexpr int32_t kForGood = -1;
constexpr int32_t kOthers = 4;   // slots 0..3 loop on the primary device throughout
constexpr int32_t kVictims = 4;  // slots 4, 5 loop on the voice device, 6, 7 run a command cycle there
constexpr int kFaultUpdates = 40;
// Each victim slot shows at most two boxes when it fails: the located report and its own message.
constexpr size_t kBoxesPerVictim = 2;
// One restore wait, for the one device whose buffers are lost.
constexpr uint64_t kLongestUpdateMs = 1000;

// What the slots of the command cycle write, one command per update: load on the voice device,
// play, the volume and pan steps, the loop query and the reset.
constexpr double kCycle[] = {11, 1, 3, 4, 5, 6, 9, 10};

struct cFaultRow {
  uint32_t step;  // a step of the software DirectSound, or kLostBuffers
  int32_t times;  // refusals (or Restore refusals of a lost buffer); kForGood: until cleared
};

std::string RowName(const ::testing::TestParamInfo<cFaultRow>& info) {
  const cFaultRow& row = info.param;
  return std::string(row.step == kLostBuffers ? "LostBuffers" : sds::FaultStepName(row.step)) + (row.times == kForGood ? "ForGood" : row.times == 1 ? "Once" : "AFewTimes");
}

bool Plays(const PlaybackWorld& world, int32_t index) {
  sds::cBufferInfo info;
  return world.BufferOf(index, info) && (info.status & DSBSTATUS_PLAYING) != 0;
}

// Marks the voice device's buffers lost; Restore refuses `restoreFailures` times before each comes back.
void LoseVoiceBuffers(uint32_t headset, uint32_t restoreFailures) {
  for (uint32_t i = 0, n = sds_buffer_count(); i < n; ++i) {
    sds::cBufferInfo info;
    if (sds_buffer_info(i, &info) != 0 && info.primary == 0 && info.device == headset) {
      sds_lose_buffer(info.id, restoreFailures);
    }
  }
}

void RestoreLostBuffers() {
  for (uint32_t i = 0, n = sds_buffer_count(); i < n; ++i) {
    sds::cBufferInfo info;
    if (sds_buffer_info(i, &info) != 0 && (info.status & DSBSTATUS_BUFFERLOST) != 0) sds_lose_buffer(info.id, 0);
  }
}

class FaultMatrix : public ::testing::TestWithParam<cFaultRow> {};

TEST_P(FaultMatrix, ModuleGoesOnAndEverySlotPlaysAgainAfterAReset) {
  const cFaultRow& row = GetParam();
  PlaybackWorld world;
  std::vector<std::string> files;
  for (int32_t i = 0; i < kOthers + kVictims; ++i) files.push_back(world.WaveFile("s" + std::to_string(i) + ".wav", 300));
  world.MakeTable(files);
  ASSERT_TRUE(world.StartAudio());
  const uint32_t headset = static_cast<uint32_t>(sds_find_device(&sds::kHeadsetGuid));
  for (int32_t i = kOthers; i < kOthers + kVictims; ++i) world.Command(i, 11);
  world.Update();
  for (int32_t i = 0; i < kOthers + 2; ++i) world.Command(i, 2);
  world.Update();
  for (int32_t i = 0; i < kOthers + 2; ++i) ASSERT_TRUE(Plays(world, i)) << i;
  ASSERT_TRUE(world.Boxes().empty());

  const bool lost = row.step == kLostBuffers || row.step == sds::kFaultRestore;
  if (row.step == kLostBuffers) {
    LoseVoiceBuffers(headset, row.times == kForGood ? 0xFFFFFFFFu : static_cast<uint32_t>(row.times));
  } else {
    // Restore is asked only of lost buffers: here it refuses what would otherwise come back at once.
    if (lost) LoseVoiceBuffers(headset, 0);
    sds_fail(row.step, &sds::kHeadsetGuid, DSERR_INVALIDCALL, row.times);
  }
  size_t boxesBefore = 0;
  uint64_t longest = 0;
  for (int update = 0; update < kFaultUpdates; ++update) {
    SCOPED_TRACE(update);
    for (int32_t i = kOthers + 2; i < kOthers + kVictims; ++i) {
      world.Command(i, kCycle[(update + i) % (sizeof kCycle / sizeof kCycle[0])]);
    }
    const uint64_t before = winsys_now_ms();
    world.Update();
    longest = std::max(longest, winsys_now_ms() - before - PlaybackWorld::kUpdateMs);
    EXPECT_EQ(frame.startupState, StartupRunning);
    for (int32_t i = 0; i < kOthers; ++i) {
      EXPECT_TRUE(Plays(world, i)) << "slot " << i;
      EXPECT_EQ(world.State(i), eSlotState::Looping) << "slot " << i;
    }
    const size_t shown = world.Boxes().size() - boxesBefore;
    EXPECT_LE(shown, kBoxesPerVictim * kVictims);
    size_t playFailures = 0;
    for (size_t b = boxesBefore; b < world.Boxes().size(); ++b) {
      if (world.Boxes()[b].text.find("Play Sound Failed") != std::string::npos) ++playFailures;
    }
    // Lost buffers: one report for all the sounds of the device that fail in one update.
    if (lost) {
      EXPECT_LE(playFailures, 1u);
    }
    boxesBefore = world.Boxes().size();
  }
  EXPECT_LE(longest, kLongestUpdateMs);
  if (lost && row.times != kForGood) {
    // The buffers came back after the restore's waits, with nothing to report.
    EXPECT_GT(longest, 0u);
    EXPECT_TRUE(world.Boxes().empty());
  } else if (row.step != sds::kFaultGetStatus || row.times == kForGood) {
    // The fault was met and reported. (A status read refused now and then reads as stopped and
    // is not reported: the next read finds the sound playing.)
    EXPECT_FALSE(world.Boxes().empty());
  }
  // A fault that happens n times costs at most the reports of n failures.
  if (row.times != kForGood) {
    EXPECT_LE(world.Boxes().size(), kBoxesPerVictim * static_cast<size_t>(row.times));
  }

  sds_clear_faults();
  RestoreLostBuffers();
  for (int32_t i = 0; i < kOthers + kVictims; ++i) world.Command(i, 10);
  world.Update();
  for (int32_t i = 0; i < kOthers + kVictims; ++i) world.Command(i, 2);
  world.Updates(2);
  for (int32_t i = 0; i < kOthers + kVictims; ++i) {
    EXPECT_EQ(world.State(i), eSlotState::Looping) << "slot " << i;
    EXPECT_TRUE(Plays(world, i)) << "slot " << i;
    EXPECT_EQ(world.Var(i), 2.0) << "slot " << i;
  }
}

std::vector<cFaultRow> Rows() {
  std::vector<cFaultRow> rows;
  for (uint32_t step : std::initializer_list<uint32_t>{sds::kFaultSecondaryBuffer, sds::kFaultLock, sds::kFaultPlay, sds::kFaultSetVolume,
                        sds::kFaultSetPan, sds::kFaultGetVolume, sds::kFaultGetPan, sds::kFaultGetStatus,
                        sds::kFaultRestore, kLostBuffers}) {
    for (int32_t times : {1, 3, kForGood}) rows.push_back({step, times});
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Steps, FaultMatrix, ::testing::ValuesIn(Rows()), RowName);

}  // namespace
