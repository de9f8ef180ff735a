// The start-up sequence's choices by host version: link, key-event handler, sound-on key event,
// GLOBAL.DLL probe; and the module deinit taking the handler and the link down.
#include <algorithm>
#include <ostream>

#include "simlink/simlink_fixture.h"

namespace {

enum class eLibrary { OpenFails, Working, OpenFailsOnce };

struct cVariantCase {
  const char* name;
  uint16_t major;
  bool hasVersion;
  eLibrary library;
  // After the reading prelude.
  uint32_t preludeOpens;
  bool preludeLink;
  bool preludeHandler;
  uint32_t preludeKeys;
  // After the start-up block.
  uint32_t opens;
  bool link;
  bool handler;
  uint32_t keys;
  bool probe;
};

void PrintTo(const cVariantCase& c, std::ostream* os) { *os << c.name; }

class StartupVariants : public SimLinkTest, public ::testing::WithParamInterface<cVariantCase> {};

TEST_P(StartupVariants, ChooseTheStateSources) {
  const cVariantCase& c = GetParam();
  InstallSimConnect();
  // A link that cannot come up: every open fails, so the attempts can be counted.
  if (c.library != eLibrary::Working) sc.failOpen(-1);
  PresentHost(c.major, c.hasVersion);

  RunReadingPrelude();
  EXPECT_EQ(sc.openCount(), c.preludeOpens);
  EXPECT_EQ(simState.simLinkActive, c.preludeLink ? 1 : 0);
  EXPECT_EQ(frame.keyHandlerRegistered, c.preludeHandler ? 1 : 0);
  EXPECT_EQ(host.handlers.size(), c.preludeHandler ? 1u : 0u);
  EXPECT_EQ(KeysSent(), std::vector<uint32_t>(c.preludeKeys, kKeyEventSoundOn));
  EXPECT_EQ(host.Has(kVarSimConnected), c.preludeOpens > 0);

  if (c.library == eLibrary::OpenFailsOnce) sc.failOpen(0);
  RunStartupBlock();
  EXPECT_EQ(frame.startupState, StartupRunning);
  EXPECT_EQ(sc.openCount(), c.opens);
  EXPECT_EQ(simState.simLinkActive, c.link ? 1 : 0);
  EXPECT_EQ(simLink != nullptr, c.link);
  EXPECT_EQ(frame.keyHandlerRegistered, c.handler ? 1 : 0);
  EXPECT_EQ(host.handlers.size(), c.handler ? 1u : 0u);
  EXPECT_EQ(KeysSent(), std::vector<uint32_t>(c.keys, kKeyEventSoundOn));
  EXPECT_EQ(simState.globalDllProbeEnabled, c.probe ? 1 : 0);
  EXPECT_EQ(simState.hostProcessModule != nullptr, c.probe);
  if (c.major == 9) {
    EXPECT_FALSE(host.Has(kVarSimConnected));
  } else {
    EXPECT_EQ(host.Get(kVarSimConnected), c.link ? 1.0 : 0.0);
    EXPECT_TRUE(host.Has(kVarViewSystemStatus));
    EXPECT_TRUE(host.Has(kVarViewSystemMessages));
  }
  for (const char* name : {kVarSimIsPaused, kVarSoundIsOn, kVarOldVolumeControl, kVarSoundIsMuted,
                           kVarUserMutedSounds, kVarVoiceAvailable}) {
    EXPECT_TRUE(host.Has(name)) << name;
  }
  // The substitute DirectSound has a headset of its own: the voice device is open.
  EXPECT_EQ(host.Get(kVarVoiceAvailable), 1.0);
  EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, StartupVariants,
    ::testing::Values(
        // Major 9: never the link; handler and key event in the prelude, the key again after the audio.
        cVariantCase{"Major9", 9, true, eLibrary::Working, 0, false, true, 1, 0, false, true, 2, true},
        // Major 10 and below 9: the link comes up in the prelude; no handler, no key event.
        cVariantCase{"Major10", 10, true, eLibrary::Working, 1, true, false, 0, 1, true, false, 0, false},
        cVariantCase{"Major8", 8, true, eLibrary::Working, 1, true, false, 0, 1, true, false, 0, false},
        cVariantCase{"NoVersionData", 0, false, eLibrary::Working, 1, true, false, 0, 1, true, false, 0, false},
        // Major 11 and above: handler and key event first, the link in the block; both stay.
        cVariantCase{"Major11", 11, true, eLibrary::Working, 0, false, true, 1, 1, true, true, 2, false},
        cVariantCase{"Major12", 12, true, eLibrary::Working, 0, false, true, 1, 1, true, true, 2, false},
        // A link that fails is tried again by the block; the handler stays the state source.
        cVariantCase{"Major10WithoutLink", 10, true, eLibrary::OpenFails, 1, false, true, 1, 2, false, true, 2, false},
        cVariantCase{"Major11WithoutLink", 11, true, eLibrary::OpenFails, 0, false, true, 1, 1, false, true, 2, false},
        cVariantCase{"Major10LinkLate", 10, true, eLibrary::OpenFailsOnce, 1, false, true, 1, 2, true, true, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimLinkTest, AudioThatNeverStartsRepeatsTheWholeBlock) {
  InstallSimConnect();
  sc.failOpen(-1);
  PresentHost(11);
  RunReadingPrelude();
  // Without the simulator's window the audio device refuses to start.
  winsys_destroy_window(window);
  window = nullptr;
  for (uint32_t run = 1; run <= 3; ++run) {
    RunStartupBlock();
    EXPECT_EQ(frame.startupState, StartupNotStarted);
    EXPECT_NE(frame.lastResult, 0);
    EXPECT_EQ(sc.openCount(), run);  // the link is tried again each time
    EXPECT_EQ(std::count(host.registered.begin(), host.registered.end(), std::string(kVarSimIsPaused)),
              static_cast<std::ptrdiff_t>(run));
  }
  // Only the prelude's key event: the block's follows an audio start.
  EXPECT_EQ(KeysSent(), std::vector<uint32_t>{kKeyEventSoundOn});
  EXPECT_FALSE(boxes.empty());  // the audio start reports its failure

  window = winsys_create_window("FS98MAIN");
  winsys_advance_ms(1000);  // the audio start is tried again at most once a second
  RunStartupBlock();
  EXPECT_EQ(frame.startupState, StartupRunning);
  EXPECT_EQ(KeysSent(), (std::vector<uint32_t>{kKeyEventSoundOn, kKeyEventSoundOn}));
}

TEST_F(SimLinkTest, ModuleDeinitRemovesTheHandlerAndClosesTheLink) {
  InstallSimConnect();
  PresentHost(11);
  RunReadingPrelude();
  RunStartupBlock();
  ASSERT_EQ(simState.simLinkActive, 1);
  ASSERT_EQ(host.handlers.size(), 1u);

  ModuleDeinit();
  EXPECT_TRUE(host.handlers.empty());
  EXPECT_EQ(frame.keyHandlerRegistered, 0);
  EXPECT_EQ(simState.simLinkActive, 0);
  EXPECT_EQ(simLink, nullptr);
  EXPECT_EQ(sc.closeCount(), 1u);
  EXPECT_EQ(sc.isOpen(), 0);
  // A key event after the deinit reaches nothing.
  host.SendKey(kKeyEventSoundOff, 0);
  EXPECT_EQ(simState.simSoundOn, 1);
}

TEST_F(SimLinkTest, NextRunBringsTheLinkUpAgain) {
  StartLink();
  ModuleDeinit();
  ASSERT_EQ(sc.isOpen(), 0);
  RunReadingPrelude();
  EXPECT_EQ(simState.simLinkActive, 1);
  EXPECT_EQ(sc.openCount(), 2u);
  EXPECT_EQ(sc.isOpen(), 1);
}

}  // namespace
