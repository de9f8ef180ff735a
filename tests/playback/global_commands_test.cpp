// Global commands: stop all, the user's mute and unmute, and how they meet pauses and loads.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_device_interface.h"
#include "audio/gauge_sound.h"
#include "playback_fixture.h"
#include "simlink/sim_state.h"

namespace {

sds::cBufferInfo Buffer(PlaybackWorld& world, int32_t slot) {
  sds::cBufferInfo info;
  EXPECT_TRUE(world.BufferOf(slot, info)) << "slot " << slot << " has no buffer";
  return info;
}

// Two slots looping (slot 1 with a volume of -1500) and an unloaded third.
void TwoLoops(PlaybackWorld& world) {
  world.MakeTable({world.WaveFile("a.wav", 300), world.WaveFile("b.wav", 300), world.WaveFile("c.wav", 300)});
  world.Slot(1).volume = -1500;
  ASSERT_TRUE(world.StartAudio());
  world.Command(0, 2);
  world.Command(1, 2);
  world.Update();
  ASSERT_EQ(world.State(0), eSlotState::Looping);
  ASSERT_EQ(world.State(1), eSlotState::Looping);
}

TEST(GlobalCommands, OtherValuesDoNothingAndStay) {
  for (double value : {1.5, 2.5, 0.0, 4.0, -1.0, 0.999999, static_cast<double>(NAN), static_cast<double>(INFINITY)}) {
    SCOPED_TRACE(value);
    PlaybackWorld world;
    TwoLoops(world);
    world.Set("KZOGlobals", value);
    world.Updates(2);
    if (std::isnan(value)) {
      EXPECT_TRUE(std::isnan(world.Get("KZOGlobals")));
    } else {
      EXPECT_EQ(world.Get("KZOGlobals"), value);
    }
    EXPECT_EQ(Buffer(world, 0).status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    EXPECT_EQ(Buffer(world, 0).volume, 0);
    EXPECT_EQ(world.Get("UserMutedSounds"), 0.0);
  }
}

TEST(GlobalCommands, StopAllLeavesSoundsLoadedAndLoopsStopped) {
  PlaybackWorld world;
  TwoLoops(world);
  world.Command(2, -1);  // slot 2 never loaded: its variable is not written
  world.Set("KZOGlobals", 1.0);
  world.Update();
  EXPECT_EQ(world.Get("KZOGlobals"), 0.0);
  for (int32_t slot : {0, 1}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(world.Var(slot), 0.0);
    EXPECT_EQ(world.State(slot), eSlotState::Idle);
    EXPECT_EQ(world.Slot(slot).status, 2);  // until the next update's command 0
    EXPECT_EQ(Buffer(world, slot).status, 0u);
    EXPECT_EQ(Buffer(world, slot).cursor, 0u);
  }
  EXPECT_EQ(world.Var(2), -1.0);
  EXPECT_EQ(world.State(2), eSlotState::Unloaded);
  world.Updates(4);
  for (int32_t slot : {0, 1}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(world.Slot(slot).status, 0);
    EXPECT_EQ(world.State(slot), eSlotState::Idle);
    EXPECT_EQ(Buffer(world, slot).status, 0u);
  }
  EXPECT_EQ(sds_buffer_count(), 2u);
}

TEST(GlobalCommands, UserMuteAndUnmute) {
  PlaybackWorld world;
  TwoLoops(world);
  world.Set("KZOGlobals", 2.0);
  world.Update();
  EXPECT_EQ(world.Get("KZOGlobals"), 0.0);
  EXPECT_EQ(world.Get("UserMutedSounds"), 1.0);
  EXPECT_EQ(world.Get("SoundIsMuted"), 1.0);
  EXPECT_EQ(simState.userMuted, 1);
  EXPECT_EQ(Buffer(world, 0).volume, -10000);
  EXPECT_EQ(Buffer(world, 1).volume, -10000);
  world.Updates(3);
  EXPECT_EQ(Buffer(world, 1).volume, -10000);
  world.Set("KZOGlobals", 3.0);
  world.Update();
  EXPECT_EQ(world.Get("KZOGlobals"), 0.0);
  EXPECT_EQ(world.Get("UserMutedSounds"), 0.0);
  EXPECT_EQ(world.Get("SoundIsMuted"), 0.0);
  EXPECT_EQ(simState.userMuted, 0);
  EXPECT_EQ(Buffer(world, 0).volume, 0);
  EXPECT_EQ(Buffer(world, 1).volume, -1500);
}

TEST(GlobalCommands, UserMuteSurvivesTheEndOfAPause) {
  PlaybackWorld world;
  TwoLoops(world);
  world.SetPaused(true);
  world.Updates(2);
  ASSERT_EQ(Buffer(world, 0).volume, -10000);
  world.Set("KZOGlobals", 2.0);
  world.Update();
  world.SetPaused(false);
  world.Updates(3);
  EXPECT_EQ(simState.simPaused, 0);
  EXPECT_EQ(Buffer(world, 0).volume, -10000);
  EXPECT_EQ(world.Get("SoundIsMuted"), 1.0);
  world.Set("KZOGlobals", 3.0);
  world.Update();
  EXPECT_EQ(Buffer(world, 0).volume, 0);
}

TEST(GlobalCommands, UserUnmuteDuringAPauseComesBackAfterIt) {
  PlaybackWorld world;
  TwoLoops(world);
  world.Set("KZOGlobals", 2.0);
  world.Update();
  world.SetPaused(true);
  world.Updates(2);
  world.Set("KZOGlobals", 3.0);
  world.Update();
  // Unmuted by the command and muted again by the pause, within the same update.
  EXPECT_EQ(world.Get("UserMutedSounds"), 0.0);
  EXPECT_EQ(world.Get("SoundIsMuted"), 1.0);
  EXPECT_EQ(Buffer(world, 0).volume, -10000);
  world.SetPaused(false);
  world.Update();
  EXPECT_EQ(Buffer(world, 0).volume, 0);
  EXPECT_EQ(Buffer(world, 1).volume, -1500);
  EXPECT_EQ(world.Get("SoundIsMuted"), 0.0);
}

TEST(GlobalCommands, WhileMutedASetVolumeIsHeardAndANewSoundStartsSilent) {
  PlaybackWorld world;
  TwoLoops(world);
  world.GiveVolumeVar(1, "vol1");
  world.Set("vol1", -1500);
  world.Set("KZOGlobals", 2.0);
  world.Update();
  ASSERT_EQ(Buffer(world, 0).volume, -10000);

  // A command sets a volume: heard at once.
  world.Set("kzo_xml_sound_volume_in", -1000);
  world.Command(0, 3);
  // A volume variable changes: heard at once.
  world.Set("vol1", -700);
  // Slot 2 is loaded and started while muted: silent, with its own volume kept for the unmute.
  world.Slot(2).volume = -400;
  world.Command(2, 1);
  world.Update();
  EXPECT_EQ(Buffer(world, 0).volume, -1000);
  EXPECT_EQ(Buffer(world, 1).volume, -700);
  EXPECT_EQ(Buffer(world, 2).volume, -10000);
  EXPECT_EQ(Buffer(world, 2).status, DSBSTATUS_PLAYING);
  EXPECT_EQ(world.Slot(2).sound->storedVolume, -400);
  EXPECT_EQ(world.Get("kzo_volume_played"), -10000.0);

  world.Set("KZOGlobals", 3.0);
  world.Update();
  EXPECT_EQ(Buffer(world, 2).volume, -400);
}

}  // namespace
