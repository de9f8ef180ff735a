// The per-slot follow-up of volume, pan and frequency variables, in both volume units.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "audio/gauge_sound.h"
#include "playback_fixture.h"
#include "simlink/sim_state.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

sds::cBufferInfo Buffer(PlaybackWorld& world, int32_t slot) {
  sds::cBufferInfo info;
  EXPECT_TRUE(world.BufferOf(slot, info)) << "slot " << slot << " has no buffer";
  return info;
}

// A world with one loaded slot that has volume, pan and frequency variables.
void LoadedSlotWithVariables(PlaybackWorld& world, bool percent) {
  world.MakeTable({world.WaveFile("tone.wav", 500)});
  world.GiveVolumeVar(0, "vol");
  world.GivePanVar(0, "pan");
  world.GiveFrequencyVar(0, "freq");
  world.Set("Old Volume Control", percent ? 1.0 : 0.0);
  world.Set("vol", percent ? 100.0 : 0.0);
  ASSERT_TRUE(world.StartAudio());
  world.Command(0, 12);
  world.Update();
}

TEST(ControlVariables, VolumeInBothUnits) {
  struct Case {
    bool percent;
    double value;
    int32_t slotVolume;    // kept unclamped
    int32_t bufferVolume;  // as the buffer was given it
  } cases[] = {
      {false, -2500.9, -2500, -2500}, {false, 300, 300, 0},     {false, -20000, -20000, -10000},
      {false, -0.5, 0, 0},            {false, 1.9, 1, 0},       {false, NAN, kMin, -10000},
      {false, INFINITY, kMin, -10000}, {false, -INFINITY, kMin, -10000}, {false, 1e300, kMin, -10000},
      {false, 2147483648.0, kMin, -10000},
      {true, 50.0, -5000, -5000},     {true, 50.9, -5000, -5000}, {true, 150, 0, 0},
      {true, -5, -10500, -10000},     {true, 0, -10000, -10000},  {true, 1.9, -9900, -9900},
      {true, -0.5, -10000, -10000},   {true, NAN, kMin, -10000},  {true, INFINITY, 0, 0},
      {true, -INFINITY, kMin, -10000}, {true, 1e300, 0, 0},       {true, 2147483648.0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.percent ? "percent " : "dB ") << c.value);
    PlaybackWorld world;
    LoadedSlotWithVariables(world, c.percent);
    world.Set("vol", c.value);
    world.Update();
    EXPECT_EQ(world.Slot(0).volume, c.slotVolume);
    EXPECT_EQ(Buffer(world, 0).volume, c.bufferVolume);
    EXPECT_EQ(world.Slot(0).sound->storedVolume, c.slotVolume);
  }
}

TEST(ControlVariables, PercentBelowZeroIsAppliedOnce) {
  PlaybackWorld world;
  const std::string file = world.WaveFile("tone.wav", 500);
  world.MakeTable({file, file});
  world.GiveVolumeVar(0, "vol0");
  world.GiveVolumeVar(1, "vol1");
  world.Set("Old Volume Control", 1.0);
  world.Set("vol0", 100.0);
  world.Set("vol1", 100.0);
  ASSERT_TRUE(world.StartAudio());
  world.Command(0, 12);
  world.Command(1, 12);
  world.Update();
  world.Set("vol0", -5);
  world.Update();
  EXPECT_EQ(Buffer(world, 0).volume, -10000);
  EXPECT_EQ(world.Slot(0).volume, -10500);
  // The other holder of the shared sound sets it to 80 %; slot 0's unchanged -5 is not applied again.
  world.Set("vol1", 80.0);
  world.Update();
  world.Set("vol0", -5);
  world.Update();
  EXPECT_EQ(Buffer(world, 0).volume, -2000);
}

TEST(ControlVariables, PercentModeInTheReports) {
  PlaybackWorld world;
  LoadedSlotWithVariables(world, true);
  world.Set("vol", 97.5);  // truncated to 97 %: -300, reported back as 97
  world.Command(0, 1);
  world.Update();
  world.Update();  // the follow-up ran after the start report of the first update
  world.Command(0, 4);
  world.Update();
  EXPECT_DOUBLE_EQ(world.Get("kzo_xml_sound_volume_out"), 97.0);
  world.Command(0, 10);
  world.Update();
  world.Command(0, 1);
  world.Update();
  // Loaded again at volume 0: 100 %.
  EXPECT_DOUBLE_EQ(world.Get("kzo_volume_played"), 100.0);
}

TEST(ControlVariables, SwitchingTheVolumeUnitReadsTheSameNumberAnew) {
  PlaybackWorld world;
  LoadedSlotWithVariables(world, false);
  world.Set("vol", -600);
  world.Update();
  EXPECT_EQ(Buffer(world, 0).volume, -600);
  world.Set("Old Volume Control", 1.0);
  world.Update();
  EXPECT_EQ(Buffer(world, 0).volume, -10000);
  EXPECT_EQ(world.Slot(0).volume, -70000);
}

TEST(ControlVariables, Pan) {
  struct Case {
    double value;
    int32_t slotPan;
    int32_t bufferPan;
  } cases[] = {{12000, 12000, 10000}, {-12000, -12000, -10000}, {-2500.7, -2500, -2500}, {-0.5, 0, 0},
               {1.9, 1, 1},           {NAN, kMin, -10000},      {INFINITY, kMin, -10000}, {1e300, kMin, -10000},
               {2147483648.0, kMin, -10000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    PlaybackWorld world;
    LoadedSlotWithVariables(world, false);
    world.Set("pan", 3000);
    world.Update();
    world.Set("pan", c.value);
    world.Update();
    EXPECT_EQ(world.Slot(0).pan, c.slotPan);
    EXPECT_EQ(Buffer(world, 0).pan, c.bufferPan);
  }
}

// A value that the buffer would get as it already has it (the same after clamping) is not sent:
// a fault armed for the next call is still waiting when a real change comes, and meets that one.
TEST(ControlVariables, AFollowUpThatLeavesTheBufferAsItIsMakesNoCall) {
  struct Case {
    const char* variable;
    uint32_t step;
    double first, sameInBuffer, change, later;
    int32_t clamped;
  } cases[] = {
      {"vol", sds::kFaultSetVolume, -20000, -30000, -500, -700, -10000},
      {"pan", sds::kFaultSetPan, 12000, 15000, 500, 700, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    PlaybackWorld world;
    LoadedSlotWithVariables(world, false);
    auto inBuffer = [&] { return c.step == sds::kFaultSetVolume ? Buffer(world, 0).volume : Buffer(world, 0).pan; };
    world.Set(c.variable, c.first);
    world.Update();
    EXPECT_EQ(inBuffer(), c.clamped);
    sds_fail(c.step, nullptr, DSERR_ALLOCATED, 1);
    world.Set(c.variable, c.sameInBuffer);
    world.Update();
    world.Set(c.variable, c.change);
    world.Update();
    EXPECT_EQ(inBuffer(), c.clamped) << "the armed fault met the first call after it";
    world.Set(c.variable, c.later);
    world.Update();
    EXPECT_EQ(inBuffer(), static_cast<int32_t>(c.later));
  }
}

TEST(ControlVariables, Frequency) {
  struct Case {
    bool zeroCaps;  // the device reports an all-zero rate range
    double value;
    uint32_t slotFrequency;
    uint32_t bufferFrequency;
  } cases[] = {
      {false, 0, 0, 44100},           {false, 300000, 300000, 200000},   {false, -1, 4294967295u, 200000},
      {false, 50, 50, 100},           {false, 22050.9, 22050, 22050},    {false, NAN, 0, 44100},
      {false, INFINITY, 0, 44100},    {false, 1e300, 0, 44100},          {false, 2147483648.0, 2147483648u, 200000},
      {false, 1.9, 1, 100},           {false, -0.5, 0, 44100},           {false, 4294967296.0 + 8000, 8000, 8000},
      {true, 22050, 22050, 44100},    {true, 0, 0, 44100},               {true, -1, 4294967295u, 44100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zeroCaps << " " << c.value);
    PlaybackWorld world;
    if (c.zeroCaps) sds_set_rate_range(0, 0, 0);
    LoadedSlotWithVariables(world, false);
    // The load publishes the buffer's rate.
    EXPECT_EQ(world.Get("freq"), 44100.0);
    EXPECT_EQ(world.Slot(0).frequency, 44100u);
    if (!c.zeroCaps) {
      world.Set("freq", 30000);
      world.Update();
      ASSERT_EQ(Buffer(world, 0).frequency, 30000u);
    }
    world.Set("freq", c.value);
    world.Update();
    EXPECT_EQ(world.Slot(0).frequency, c.slotFrequency);
    EXPECT_EQ(Buffer(world, 0).frequency, c.bufferFrequency);
  }
}

TEST(ControlVariables, VariablesWithoutASoundChangeNothingUntilTheLoad) {
  PlaybackWorld world;
  world.MakeTable({world.WaveFile("tone.wav", 500)});
  world.GiveVolumeVar(0, "vol");
  world.GivePanVar(0, "pan");
  ASSERT_TRUE(world.StartAudio());
  world.Set("vol", -3000);
  world.Set("pan", 4000);
  world.Update();
  EXPECT_EQ(world.Slot(0).volume, 0);
  EXPECT_EQ(world.Slot(0).pan, 0);
  // The load gives the slot's volume; the follow-up of the same update applies the variables.
  world.Command(0, 12);
  world.Update();
  EXPECT_EQ(Buffer(world, 0).volume, -3000);
  EXPECT_EQ(Buffer(world, 0).pan, 4000);
}

TEST(ControlVariables, InputCommandThenTheSlotsOwnVariable) {
  PlaybackWorld world;
  LoadedSlotWithVariables(world, false);
  world.Set("vol", -2000);
  world.Set("pan", 500);
  world.Update();
  world.Set("kzo_xml_sound_volume_in", -1000);
  world.Set("kzo_xml_sound_pan_in", -700);
  world.Command(0, 3);
  world.Update();
  EXPECT_EQ(Buffer(world, 0).volume, -2000);  // the variable differs from what 3 applied
  world.Command(0, 5);
  world.Update();
  EXPECT_EQ(Buffer(world, 0).pan, 500);
}

TEST(ControlVariables, VolumeRestsWhilePausedOrSoundOffAndFollowsAfter) {
  for (bool soundOff : {false, true}) {
    SCOPED_TRACE(soundOff ? "sound off" : "paused");
    PlaybackWorld world;
    LoadedSlotWithVariables(world, false);
    world.Command(0, 2);
    world.Update();
    if (soundOff) {
      OnHostKeyEvent(66063, 0, 0);
    } else {
      world.SetPaused(true);
    }
    world.Updates(3);
    ASSERT_EQ(Buffer(world, 0).volume, -10000);  // muted
    world.Set("vol", -2000);
    world.Update();
    EXPECT_EQ(world.Slot(0).volume, 0);
    EXPECT_EQ(Buffer(world, 0).volume, -10000);
    if (soundOff) {
      OnHostKeyEvent(66062, 0, 0);
    } else {
      world.SetPaused(false);
    }
    // The sound coming on counts at once; the end of a pause is found at the end of the update,
    // which unmutes to the volume held before, and the next update follows the variable.
    world.Update();
    if (!soundOff) {
      EXPECT_EQ(world.Slot(0).volume, 0);
      EXPECT_EQ(Buffer(world, 0).volume, 0);
      world.Update();
    }
    EXPECT_EQ(world.Slot(0).volume, -2000);
    EXPECT_EQ(Buffer(world, 0).volume, -2000);
  }
}

// A change the device refuses is not lost: the field keeps what the buffer last took, so each
// update tries again (one call) until the device takes it; a change that was taken is not sent again.
TEST(ControlVariables, ARefusedChangeIsTriedAgainUntilTheDeviceTakesIt) {
  struct Case {
    const char* variable;
    uint32_t step;
    double value;
  } cases[] = {{"vol", sds::kFaultSetVolume, -2000}, {"pan", sds::kFaultSetPan, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    PlaybackWorld world;
    LoadedSlotWithVariables(world, false);
    const bool volume = c.step == sds::kFaultSetVolume;
    auto inBuffer = [&] { return volume ? Buffer(world, 0).volume : Buffer(world, 0).pan; };
    auto inSlot = [&] { return volume ? world.Slot(0).volume : world.Slot(0).pan; };
    sds_fail(c.step, nullptr, DSERR_INVALIDCALL, 3);
    world.Set(c.variable, c.value);
    world.Updates(3);  // one refused call per update
    EXPECT_EQ(inBuffer(), 0);
    EXPECT_EQ(inSlot(), 0) << "the field took a value the device refused";
    world.Update();
    EXPECT_EQ(inBuffer(), static_cast<int32_t>(c.value));
    EXPECT_EQ(inSlot(), static_cast<int32_t>(c.value));
    // Taken: an armed refusal now waits for the next real change.
    sds_fail(c.step, nullptr, DSERR_INVALIDCALL, 1);
    world.Updates(2);
    world.Set(c.variable, c.value / 2);
    world.Update();
    EXPECT_EQ(inBuffer(), static_cast<int32_t>(c.value)) << "the armed refusal met an unneeded call";
    world.Update();
    EXPECT_EQ(inBuffer(), static_cast<int32_t>(c.value / 2));
  }
}

// While paused a refused volume is not tried again (the variable rests); after the pause it is.
TEST(ControlVariables, ARefusedVolumeRestsWhilePaused) {
  PlaybackWorld world;
  LoadedSlotWithVariables(world, false);
  world.Command(0, 2);
  world.Update();
  // Two refusals: this update's, and the next one's, whose end is where the pause is found.
  sds_fail(sds::kFaultSetVolume, nullptr, DSERR_INVALIDCALL, 2);
  world.Set("vol", -2000);
  world.Update();
  EXPECT_EQ(world.Slot(0).volume, 0);
  world.SetPaused(true);
  world.Updates(4);
  EXPECT_EQ(world.Slot(0).volume, 0);
  EXPECT_EQ(Buffer(world, 0).volume, -10000);  // muted
  world.SetPaused(false);
  world.Updates(2);
  EXPECT_EQ(world.Slot(0).volume, -2000);
  EXPECT_EQ(Buffer(world, 0).volume, -2000);
}

}  // namespace
