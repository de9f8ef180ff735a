// Simulator state tracking: key events, pause detection, the mute gating and the GLOBAL.DLL probe.
#include <dlfcn.h>

#include <cmath>
#include <limits>

#include "simlink/simlink_fixture.h"
#include "subst_globaldll/globaldll_control.h"

namespace {

class SimStateTest : public SimLinkTest {
 protected:
  double probe = 100.0;

  // One end-of-update step on a running simulation: host variable 604 moves on first.
  void RunningUpdate() {
    probe += 1.0;
    host.pauseProbeValue = probe;
    ApplyMuteRequest(UpdateSimState());
  }
  void PausedUpdate() {
    host.pauseProbeValue = probe;
    ApplyMuteRequest(UpdateSimState());
  }
};

TEST_F(SimStateTest, KeyEventsSetTheSoundState) {
  host.table.HostAddKeyHandler(OnHostKeyEvent, 0);
  host.Set(kVarSoundIsOn, 0.0);
  stateVars.soundIsOn.Register(kVarSoundIsOn);
  const struct {
    uint32_t key, parameter;
    int32_t soundOn;
  } steps[] = {
      {kKeyEventSoundSet, 7, 7},
      {kKeyEventSoundToggle, 0, -6},
      {kKeyEventSoundOff, 0, 0},
      {kKeyEventSoundToggle, 0, 1},
      {kKeyEventSoundToggle, 99, 0},
      {kKeyEventSoundOn, 5, 1},
      {kKeyEventSoundSet, 0xFFFFFFFFu, -1},
      {kKeyEventSoundSet, 0x80000000u, std::numeric_limits<int32_t>::min()},
      // The toggle wraps as the host's 32-bit arithmetic does.
      {kKeyEventSoundToggle, 0, std::numeric_limits<int32_t>::min() + 1},
  };
  for (const auto& s : steps) {
    host.SendKey(s.key, s.parameter);
    EXPECT_EQ(simState.simSoundOn, s.soundOn) << s.key << " " << s.parameter;
    EXPECT_EQ(host.Get(kVarSoundIsOn), static_cast<double>(s.soundOn)) << s.key;
  }
}

TEST_F(SimStateTest, OtherKeyEventsAreIgnored) {
  stateVars.soundIsOn.Register(kVarSoundIsOn);
  host.Set(kVarSoundIsOn, 42.0);
  for (uint32_t key : {0u, 65551u, 65553u, 65691u, 65693u, 66061u, 66064u, 0xFFFFFFFFu}) {
    EXPECT_EQ(OnHostKeyEvent(key, 0, 0), 0);
    EXPECT_EQ(simState.simSoundOn, 1) << key;
  }
  EXPECT_EQ(host.Get(kVarSoundIsOn), 42.0);
}

TEST_F(SimStateTest, SoundOffKeyMutesAtTheEndOfTheNextUpdate) {
  stateVars.soundIsMuted.Register(kVarSoundIsMuted);
  RunningUpdate();
  ASSERT_EQ(simState.mutedState, 0);
  OnHostKeyEvent(kKeyEventSoundOff, 0, 0);
  EXPECT_EQ(simState.mutedState, 0);
  RunningUpdate();
  EXPECT_EQ(simState.mutedState, 1);
  EXPECT_EQ(simState.silenceWanted, 1);
  EXPECT_EQ(host.Get(kVarSoundIsMuted), 1.0);
  OnHostKeyEvent(kKeyEventSoundOn, 0, 0);
  RunningUpdate();
  EXPECT_EQ(simState.mutedState, 0);
  EXPECT_EQ(host.Get(kVarSoundIsMuted), 0.0);
}

enum class eMuted { Undecided, Unmuted, Muted };
enum class eAction { None, Mute, Unmute };

struct cGatingCase {
  eMuted muted;
  bool silence;
  int32_t userMuted;
  eAction action;
};

std::string GatingName(const ::testing::TestParamInfo<cGatingCase>& info) {
  static const char* const muted[] = {"Undecided", "Unmuted", "Muted"};
  const cGatingCase& c = info.param;
  return std::string(muted[static_cast<int>(c.muted)]) + (c.silence ? "Silence" : "Sound") +
         (c.userMuted != 0 ? "UserMuted" : "");
}

class MuteGating : public SimStateTest, public ::testing::WithParamInterface<cGatingCase> {};

TEST_P(MuteGating, ActsOnlyWhereTheStateMustChange) {
  const cGatingCase& c = GetParam();
  stateVars.soundIsMuted.Register(kVarSoundIsMuted);
  if (c.muted == eMuted::Muted) MuteSounds();
  if (c.muted == eMuted::Unmuted) UnmuteSounds();
  int32_t before = simState.mutedState;
  simState.userMuted = c.userMuted;
  if (c.silence) OnHostKeyEvent(kKeyEventSoundOff, 0, 0);
  host.Set(kVarSoundIsMuted, 7.0);
  RunningUpdate();
  EXPECT_EQ(simState.silenceWanted, c.silence ? 1 : 0);
  switch (c.action) {
    case eAction::Mute:
      EXPECT_EQ(simState.mutedState, 1);
      EXPECT_EQ(host.Get(kVarSoundIsMuted), 1.0);
      break;
    case eAction::Unmute:
      EXPECT_EQ(simState.mutedState, 0);
      EXPECT_EQ(host.Get(kVarSoundIsMuted), 0.0);
      break;
    case eAction::None:
      EXPECT_EQ(simState.mutedState, before);
      EXPECT_EQ(host.Get(kVarSoundIsMuted), 7.0);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, MuteGating,
                         ::testing::Values(cGatingCase{eMuted::Undecided, true, 0, eAction::Mute},
                                           cGatingCase{eMuted::Undecided, true, 1, eAction::Mute},
                                           cGatingCase{eMuted::Unmuted, true, 0, eAction::Mute},
                                           cGatingCase{eMuted::Unmuted, true, 1, eAction::Mute},
                                           cGatingCase{eMuted::Unmuted, false, 0, eAction::None},
                                           cGatingCase{eMuted::Unmuted, false, 1, eAction::None},
                                           cGatingCase{eMuted::Undecided, false, 0, eAction::Unmute},
                                           cGatingCase{eMuted::Muted, false, 0, eAction::Unmute},
                                           cGatingCase{eMuted::Undecided, false, 1, eAction::None},
                                           cGatingCase{eMuted::Muted, false, 1, eAction::None},
                                           cGatingCase{eMuted::Muted, true, 0, eAction::None},
                                           cGatingCase{eMuted::Muted, true, 1, eAction::None}),
                         GatingName);

TEST_F(SimStateTest, UnchangedHostVariableMeansPausedWithoutTheLink) {
  stateVars.simIsPaused.Register(kVarSimIsPaused);
  stateVars.soundIsMuted.Register(kVarSoundIsMuted);
  RunningUpdate();
  EXPECT_EQ(simState.simPaused, 0);
  EXPECT_EQ(simState.mutedState, 0);

  PausedUpdate();
  EXPECT_EQ(simState.simPaused, 1);
  EXPECT_EQ(simState.mutedState, 1);
  EXPECT_EQ(host.Get(kVarSoundIsMuted), 1.0);
  // Published before the detection: the pause shows one update later.
  EXPECT_EQ(host.Get(kVarSimIsPaused), 0.0);
  PausedUpdate();
  EXPECT_EQ(host.Get(kVarSimIsPaused), 1.0);

  RunningUpdate();
  EXPECT_EQ(simState.simPaused, 0);
  EXPECT_EQ(simState.mutedState, 0);
  EXPECT_EQ(host.Get(kVarSoundIsMuted), 0.0);
  EXPECT_EQ(host.Get(kVarSimIsPaused), 1.0);
  RunningUpdate();
  EXPECT_EQ(host.Get(kVarSimIsPaused), 0.0);
}

TEST_F(SimStateTest, UserMuteOutlastsThePause) {
  RunningUpdate();
  PausedUpdate();
  ASSERT_EQ(simState.mutedState, 1);
  simState.userMuted = 1;
  RunningUpdate();
  EXPECT_EQ(simState.simPaused, 0);
  EXPECT_EQ(simState.mutedState, 1);
}

TEST_F(SimStateTest, HostVariableThatIsNotANumberCountsAsRunning) {
  host.pauseProbeValue = std::nan("");
  ApplyMuteRequest(UpdateSimState());
  ApplyMuteRequest(UpdateSimState());
  EXPECT_EQ(simState.simPaused, 0);
  EXPECT_EQ(simState.mutedState, 0);
}

TEST_F(SimStateTest, WithTheLinkThePauseFollowsItsEvents) {
  simState.simLinkActive = 1;
  const uint32_t pause[] = {24, 4, kSimConnectMessageEvent, 0, SimEventPause, 1};
  OnSimEvent(pause, sizeof pause, nullptr);
  RunningUpdate();
  EXPECT_EQ(simState.simPaused, 1);
  EXPECT_EQ(simState.mutedState, 1);
  // An unchanged host variable means nothing while the link is up.
  const uint32_t resume[] = {24, 4, kSimConnectMessageEvent, 0, SimEventPause, 0};
  OnSimEvent(resume, sizeof resume, nullptr);
  PausedUpdate();
  PausedUpdate();
  EXPECT_EQ(simState.simPaused, 0);
  EXPECT_EQ(simState.mutedState, 0);
}

TEST_F(SimStateTest, PublishedValuesKeepTheirSign) {
  stateVars.simIsPaused.Register(kVarSimIsPaused);
  stateVars.soundIsOn.Register(kVarSoundIsOn);
  simState.simLinkActive = 1;
  const uint32_t pause[] = {24, 4, kSimConnectMessageEvent, 0, SimEventPause, 0xFFFFFFFFu};
  OnSimEvent(pause, sizeof pause, nullptr);
  OnHostKeyEvent(kKeyEventSoundSet, 0xFFFFFFFEu, 0);
  ApplyMuteRequest(UpdateSimState());
  EXPECT_EQ(host.Get(kVarSimIsPaused), 4294967295.0);
  EXPECT_EQ(host.Get(kVarSoundIsOn), -2.0);
}

TEST_F(SimStateTest, GlobalDllIsOnlyFoundOnceTheHostLoadedIt) {
  simState.globalDllProbeEnabled = 1;
  ASSERT_EQ(FindLoadedLibrary("GLOBAL.DLL"), nullptr);
  for (int i = 0; i < 3; ++i) {
    RunningUpdate();
    EXPECT_EQ(simState.globalDll, nullptr);
  }
  EXPECT_FALSE(host.Has("TimeOfDay"));
  EXPECT_FALSE(host.Has("FSSoundStatus"));
  EXPECT_EQ(simState.simSoundOn, 1);

  void* library = dlopen(KZO_GLOBALDLL_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto setTime = reinterpret_cast<globaldll_subst_set_time_of_day_fn>(dlsym(library, "globaldll_subst_set_time_of_day"));
  auto setSound = reinterpret_cast<globaldll_subst_set_sound_fn>(dlsym(library, "globaldll_subst_set_sound"));
  ASSERT_NE(setTime, nullptr);
  ASSERT_NE(setSound, nullptr);
  setTime(2);
  setSound(0x1234);
  RunningUpdate();
  EXPECT_NE(simState.globalDll, nullptr);
  EXPECT_EQ(host.Get("TimeOfDay"), 2.0);
  EXPECT_EQ(host.Get("FSSoundStatus"), 0x34);
  EXPECT_EQ(simState.simSoundOn, 0x1234);

  // A key event holds only until the next update reads the library again.
  OnHostKeyEvent(kKeyEventSoundOff, 0, 0);
  EXPECT_EQ(simState.simSoundOn, 0);
  RunningUpdate();
  EXPECT_EQ(simState.simSoundOn, 0x1234);
  EXPECT_EQ(simState.mutedState, 0);
  setSound(0);
  setTime(255);
  RunningUpdate();
  EXPECT_EQ(host.Get("TimeOfDay"), 255.0);
  EXPECT_EQ(simState.simSoundOn, 0);
  EXPECT_EQ(simState.mutedState, 1);

  ResetSimState();
  dlclose(library);
}

}  // namespace
