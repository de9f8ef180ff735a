// Slot commands meeting a buffer that refuses one volume, pan or query call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/audio_device_interface.h"
#include "audio/gauge_sound.h"
#include "playback_fixture.h"
#include "simlink/host_version.h"
#include "simlink/sim_state.h"

namespace {

constexpr double E = PlaybackWorld::kErrorValue;
constexpr int32_t kRefused = DSERR_INVALIDCALL;

// The slot report as the processor shows it here, where the system has no text for any code.
std::string SlotReport(int32_t code, const std::string& file, int action) {
  const bool directSound = ((static_cast<uint32_t>(code) >> 16) & 0x1FFF) == 0x878;
  char text[700];
  std::snprintf(text, sizeof text,
                "%s\nFacility %u\nError ID %u\nMMSystem - Unspecified Error\nFull Error Code 0x%x\n\nSound %s\nAction %d",
                directSound ? "DirectSound Error" : "Error Encountered", (static_cast<uint32_t>(code) >> 16) & 0x1FFF,
                static_cast<uint32_t>(code) & 0xFFFF, static_cast<unsigned>(code), file.c_str(), action);
  return text;
}

std::vector<std::string> Texts(const PlaybackWorld& world) {
  std::vector<std::string> texts;
  for (const cShownBox& box : world.Boxes()) texts.push_back(box.text);
  return texts;
}

TEST(StepFaults, PlayLoopWithInputsWhoseVolumeIsRefused) {
  struct cCase {
    bool longTexts;  // a 259-character path and system text: the message is cut to 511 characters
  };
  for (const cCase& c : {cCase{false}, cCase{true}}) {
    SCOPED_TRACE(c.longTexts);
    PlaybackWorld world;
    const size_t folderLength = world.MissingFile().size() - std::string("/missing.wav").size();
    const size_t nameLength = std::min<size_t>(255, 259 - folderLength - 1);
    const std::string file = world.WaveFile(c.longTexts ? std::string(nameLength - 4, 'n') + ".wav" : "tone.wav", 300);
    world.MakeTable({file});
    ASSERT_TRUE(world.StartAudio());
    hostVersion.systemErrorText.Set(c.longTexts ? std::string(259, 's').c_str() : "");
    world.Command(0, 12);
    world.Update();
    sds_fail(sds::kFaultSetVolume, nullptr, kRefused, 1);
    world.Command(0, 8);
    world.Update();
    const std::string systemText = hostVersion.systemErrorText.c_str();
    hostVersion.systemErrorText.Clear();
    // The pan step passes; the refused volume is reported, gets its own message and gives the
    // sound back, so the play meets no sound.
    const std::string volumeMessage = "PB8 - Set Volume Failed\n" + file + "\nDX Error -2005401550\n" + systemText;
    if (c.longTexts) {
      ASSERT_GT(volumeMessage.size(), 511u);
    }
    EXPECT_EQ(Texts(world), (std::vector<std::string>{SlotReport(kRefused, file, 8), volumeMessage.substr(0, 511),
                                                      "PB8 - Play Sound Failed\n" + file}));
    EXPECT_EQ(world.Var(0), E);
    EXPECT_EQ(world.State(0), eSlotState::Failed);
    EXPECT_EQ(world.Slot(0).sound, nullptr);
    EXPECT_EQ(gaugeSound.listHead, nullptr);
    EXPECT_EQ(sds_buffer_count(), 0u);
  }
}

TEST(StepFaults, RefusedVolumeOfTheLoadKeepsTheSoundForTheCommand) {
  struct cCase {
    double command;
    bool muted;
    double varNow;        // this update
    eSlotState stateNow;
    double varNext;       // the next update, the command still in the variable
    bool plays;
    int32_t storedVolume;  // the sound's, after the refused call
  };
  const cCase cases[] = {
      // The play goes on with the kept sound, at the buffer's own full volume.
      {1, false, E, eSlotState::Failed, E, true, -1500},
      // Muted: the silencing call is refused, so the slot's volume is not recorded either.
      {1, true, E, eSlotState::Failed, E, true, -10000},
      // The report writes the status over the error value; the error value follows.
      {4, false, 0, eSlotState::Failed, E, false, -1500},
      // A load command clears the error state of a slot that holds a live sound.
      {12, false, 0, eSlotState::Idle, 0, false, -1500},
  };
  for (const cCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.command << (c.muted ? " muted" : ""));
    PlaybackWorld world;
    const std::string file = world.WaveFile("tone.wav", 2000);
    world.MakeTable({file});
    world.Slot(0).volume = -1500;
    world.GiveFrequencyVar(0, "snd_0_freq");
    world.Set("snd_0_freq", 0.0);
    ASSERT_TRUE(world.StartAudio());
    // The first update settles the mute state (its unmute would give the buffer the stored volume).
    if (c.muted) world.Set("KZOGlobals", 2.0);
    world.Update();
    ASSERT_EQ(simState.mutedState, c.muted ? 1 : 0);
    sds_fail(sds::kFaultSetVolume, nullptr, kRefused, 1);
    world.Command(0, c.command);
    world.Update();
    EXPECT_EQ(Texts(world), std::vector<std::string>{SlotReport(kRefused, file, static_cast<int>(c.command))});
    EXPECT_EQ(world.Var(0), c.varNow);
    EXPECT_EQ(world.State(0), c.stateNow);
    ASSERT_NE(world.Slot(0).sound, nullptr);
    EXPECT_EQ(world.Slot(0).sound->storedVolume, c.storedVolume);
    sds::cBufferInfo buffer;
    ASSERT_TRUE(world.BufferOf(0, buffer));
    EXPECT_EQ(buffer.volume, 0);
    EXPECT_EQ((buffer.status & DSBSTATUS_PLAYING) != 0, c.plays);
    // The load stopped before it read the buffer's rate: the frequency variable keeps its 0.
    EXPECT_EQ(world.Get("snd_0_freq"), 0.0);
    world.Update();
    EXPECT_EQ(world.Var(0), c.varNext);
    ASSERT_TRUE(world.BufferOf(0, buffer));
    EXPECT_EQ((buffer.status & DSBSTATUS_PLAYING) != 0, c.plays);
    EXPECT_EQ(world.Boxes().size(), 1u);
  }
}

TEST(StepFaults, RefusedQueryFailsTheSlotAndReportsWhatAnEarlierStepLeft) {
  struct cCase {
    double command;
    uint32_t step;
    std::vector<int32_t> reported;  // codes, in order: a step after the release meets no sound
    double varNow;
    // Written by the command (the earlier step left -3000 and 1200; the slot's sound has -700).
    double volumeOut, panOut, volumePlayed, panPlayed, loopPlayed;
  };
  constexpr double kUnset = 55.0;
  const cCase cases[] = {
      {4, sds::kFaultGetVolume, {kRefused}, 0, -3000, kUnset, kUnset, kUnset, kUnset},
      {6, sds::kFaultGetPan, {kRefused}, 0, kUnset, 1200, kUnset, kUnset, kUnset},
      {1, sds::kFaultGetVolume, {kRefused, E_FAIL_CODE}, 1, kUnset, kUnset, -3000, 1200, 0},
      {1, sds::kFaultGetPan, {kRefused}, 1, kUnset, kUnset, -700, 1200, 0},
      {2, sds::kFaultGetVolume, {kRefused, E_FAIL_CODE}, 2, kUnset, kUnset, -3000, 1200, 0},
      // The held inputs give the sound -3000; with no sound left the status reads 0, so no 2.
      {8, sds::kFaultGetPan, {kRefused}, 8, kUnset, kUnset, -3000, 1200, 0},
  };
  const char* outputs[] = {"kzo_xml_sound_volume_out", "kzo_xml_sound_pan_out", "kzo_volume_played", "kzo_pan_played",
                           "kzo_loop_played"};
  for (const cCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.command << " step " << c.step);
    PlaybackWorld world;
    const std::string file = world.WaveFile("a.wav", 2000);
    world.MakeTable({file, world.WaveFile("b.wav", 2000)});
    world.Slot(0).volume = -700;
    ASSERT_TRUE(world.StartAudio());
    // Slot 1's input steps leave -3000 and 1200 behind (and as the held inputs of 7 and 8).
    world.Set("kzo_xml_sound_volume_in", -3000);
    world.Set("kzo_xml_sound_pan_in", 1200);
    world.Command(1, 3);
    world.Update();
    world.Command(1, 5);
    world.Command(0, 12);
    world.Update();
    world.Command(1, -1);
    for (const char* name : outputs) world.Set(name, kUnset);
    sds_fail(c.step, nullptr, kRefused, 1);
    world.Command(0, c.command);
    world.Update();

    std::vector<std::string> expected;
    for (int32_t code : c.reported) expected.push_back(SlotReport(code, file, static_cast<int>(c.command)));
    EXPECT_EQ(Texts(world), expected);
    EXPECT_EQ(world.Var(0), c.varNow);
    EXPECT_EQ(world.State(0), eSlotState::Failed);
    EXPECT_EQ(world.Slot(0).sound, nullptr);
    const double written[] = {c.volumeOut, c.panOut, c.volumePlayed, c.panPlayed, c.loopPlayed};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(world.Get(outputs[i]), written[i]) << outputs[i];
    world.Update();
    EXPECT_EQ(world.Var(0), E);
  }
}

}  // namespace
