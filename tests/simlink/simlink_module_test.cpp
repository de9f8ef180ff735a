// The built module file in the substitute host: the version-9 host with its GLOBAL.DLL, and a
// version-10 host with the SimConnect assembly installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "subst_globaldll/globaldll_control.h"
#include "kzo_facts.h"
#include "simlink_host_support.h"
#include "subst_host/host.h"
#include "subst_simconnect/simconnect_control.h"

namespace {

using subst_host::cHostOptions;
using subst_host::cSubstHost;

using simlink_host::kModule;
using simlink_host::ModuleKeys;
using simlink_host::Symbol;

// The module's warnings; the start-up timer's one plain message is not of them.
std::vector<subst_host::cMessageBox> Warnings(const cSubstHost& host) {
  std::vector<subst_host::cMessageBox> boxes;
  for (const auto& box : host.MessageBoxes()) {
    if (box.icon != 0) boxes.push_back(box);
  }
  return boxes;
}

cHostOptions Version9Host(bool withGlobalDll) {
  cHostOptions options;
  options.executablePath = "C:\\FS9\\fs9.exe";
  options.version[0] = 9;
  options.version[1] = 1;
  options.version[2] = 0;
  options.version[3] = 77;
  if (withGlobalDll) options.preloadLibraries.push_back(KZO_GLOBALDLL_PATH);
  return options;
}

TEST(SimLinkModule, Version9HostFollowsItsGlobalDllKeyEventsAndPause) {
  cSubstHost host(Version9Host(true));
  auto setTime = Symbol<globaldll_subst_set_time_of_day_fn>(host, 0, "globaldll_subst_set_time_of_day");
  auto setSound = Symbol<globaldll_subst_set_sound_fn>(host, 0, "globaldll_subst_set_sound");
  ASSERT_NE(setTime, nullptr) << host.LastError();
  ASSERT_NE(setSound, nullptr);
  setTime(2);
  ASSERT_TRUE(host.Start(kModule, "")) << host.LastError();
  host.Steps(2);

  // No link anywhere; the handler and the sound-on key event of the prelude and of the block.
  EXPECT_FALSE(host.Has("SimConnected"));
  EXPECT_EQ(host.KeyHandlerCount(), 1u);
  EXPECT_EQ(ModuleKeys(host), (std::vector<uint32_t>{kKeyEventSoundOn, kKeyEventSoundOn}));
  EXPECT_EQ(host.Get("TimeOfDay"), 2.0);
  EXPECT_EQ(host.Get("FSSoundStatus"), 1.0);
  EXPECT_EQ(host.Get("FSSoundIsOn"), 1.0);
  EXPECT_EQ(host.Get("SoundIsMuted"), 0.0);

  // A key event holds only until the next update reads the library again.
  host.SendKeyEvent(kKeyEventSoundOff, 0);
  EXPECT_EQ(host.Get("FSSoundIsOn"), 0.0);
  host.Step();
  EXPECT_EQ(host.Get("FSSoundIsOn"), 1.0);
  EXPECT_EQ(host.Get("SoundIsMuted"), 0.0);

  setSound(0);
  setTime(3);
  host.Step();
  EXPECT_EQ(host.Get("FSSoundIsOn"), 0.0);
  EXPECT_EQ(host.Get("FSSoundStatus"), 0.0);
  EXPECT_EQ(host.Get("TimeOfDay"), 3.0);
  EXPECT_EQ(host.Get("SoundIsMuted"), 1.0);
  setSound(1);
  host.Step();
  EXPECT_EQ(host.Get("SoundIsMuted"), 0.0);

  // Host variable 604 stands still while paused.
  host.SetPaused(true);
  host.Step();
  EXPECT_EQ(host.Get("SoundIsMuted"), 1.0);
  EXPECT_EQ(host.Get("FSSimIsPaused"), 0.0);
  host.Step();
  EXPECT_EQ(host.Get("FSSimIsPaused"), 1.0);
  host.SetPaused(false);
  host.Step();
  EXPECT_EQ(host.Get("SoundIsMuted"), 0.0);

  host.Stop();
  EXPECT_EQ(host.KeyHandlerCount(), 0u);
  EXPECT_TRUE(Warnings(host).empty());
}

TEST(SimLinkModule, Version9HostWithoutGlobalDllPublishesNoLibraryValues) {
  cSubstHost host(Version9Host(false));
  ASSERT_TRUE(host.Start(kModule, "")) << host.LastError();
  host.Steps(5);
  EXPECT_FALSE(host.Has("TimeOfDay"));
  EXPECT_FALSE(host.Has("FSSoundStatus"));
  EXPECT_EQ(host.Get("SoundIsMuted"), 0.0);
  EXPECT_EQ(host.KeyHandlerCount(), 1u);
}

TEST(SimLinkModule, AudioThatNeverStartsKeepsRepeatingTheStartUpBlock) {
  cHostOptions options = Version9Host(false);
  options.mainWindow = false;  // the audio device needs the simulator's window
  cSubstHost host(options);
  ASSERT_TRUE(host.Start(kModule, "")) << host.LastError();
  host.Steps(2);
  const uint32_t registers = host.Calls().byName.at("FSSimIsPaused").registers;
  // Each later update runs the whole block again, registrations included.
  host.Steps(3);
  EXPECT_EQ(host.Calls().byName.at("FSSimIsPaused").registers, registers + 3);
  EXPECT_EQ(host.Calls().byName.at("SoundIsMuted").sets, 0u);  // no end-of-update state step
  EXPECT_EQ(ModuleKeys(host), std::vector<uint32_t>{kKeyEventSoundOn});
  EXPECT_FALSE(Warnings(host).empty());
}

class SimLinkModuleWithSimConnect : public ::testing::Test {
 protected:
  cHostOptions Options() {
    cHostOptions options;  // a version-10 host
    options.preloadLibraries.push_back(std::string(KZO_SIMCONNECT_DIR) + "/SimConnect.dll");
    options.assemblies.push_back(
        {KZO_SIMCONNECT_NAME, KZO_SIMCONNECT_VERSION, KZO_SIMCONNECT_TOKEN, KZO_SIMCONNECT_DIR});
    return options;
  }

  // The simulator's own loop delivers SimConnect's messages between the gauge updates.
  void Step(cSubstHost& host) {
    auto pump = Symbol<simconnect_subst_count_fn>(host, 0, "simconnect_subst_pump");
    ASSERT_NE(pump, nullptr);
    pump();
    host.Step();
  }
};

TEST_F(SimLinkModuleWithSimConnect, EventsDriveTheStateInsteadOfKeyEventsAndThePauseProbe) {
  cSubstHost host(Options());
  auto post = Symbol<simconnect_subst_post_system_event_fn>(host, 0, "simconnect_subst_post_system_event");
  auto subscriptions = Symbol<simconnect_subst_count_fn>(host, 0, "simconnect_subst_subscription_count");
  auto closes = Symbol<simconnect_subst_count_fn>(host, 0, "simconnect_subst_close_count");
  auto lastOpen = Symbol<simconnect_subst_last_open_fn>(host, 0, "simconnect_subst_last_open");
  ASSERT_NE(post, nullptr) << host.LastError();
  ASSERT_NE(subscriptions, nullptr);
  ASSERT_NE(closes, nullptr);
  ASSERT_NE(lastOpen, nullptr);

  ASSERT_TRUE(host.Start(kModule, "")) << host.LastError();
  Step(host);
  Step(host);
  EXPECT_EQ(host.Get("SimConnected"), 1.0);
  EXPECT_EQ(subscriptions(), 5u);
  simconnect_subst_open_call open{};
  ASSERT_EQ(lastOpen(&open), 1);
  EXPECT_EQ(open.clientName, host.ModulePath());
  EXPECT_EQ(host.KeyHandlerCount(), 0u);
  EXPECT_TRUE(ModuleKeys(host).empty());
  EXPECT_EQ(host.Get("SoundIsMuted"), 0.0);

  // No pause detection with the link: a standing host variable changes nothing.
  host.SetPaused(true);
  Step(host);
  Step(host);
  EXPECT_EQ(host.Get("SoundIsMuted"), 0.0);

  EXPECT_EQ(post("Pause", 1), 1u);
  Step(host);
  EXPECT_EQ(host.Get("SoundIsMuted"), 1.0);
  EXPECT_EQ(post("Pause", 0), 1u);
  Step(host);
  EXPECT_EQ(host.Get("SoundIsMuted"), 0.0);
  EXPECT_EQ(post("Sound", 2), 1u);
  Step(host);
  EXPECT_EQ(host.Get("FSSoundIsOn"), 0.0);
  EXPECT_EQ(host.Get("SoundIsMuted"), 1.0);

  host.Set("ViewSystemMessages", 1.0);
  EXPECT_EQ(post("View", 100), 1u);
  Step(host);
  EXPECT_EQ(host.Get("ViewSystemStatus"), 100.0);
  std::vector<subst_host::cMessageBox> boxes = Warnings(host);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "View Status: 100");
  EXPECT_EQ(boxes[0].caption, "kzo_fsx_xml_sound");

  host.Stop();
  EXPECT_EQ(closes(), 1u);
  EXPECT_EQ(host.Get("SimConnected"), 1.0);
}

TEST_F(SimLinkModuleWithSimConnect, RefusedOpenLeavesTheModuleOnKeyEvents) {
  cSubstHost host(Options());
  auto failOpen = Symbol<simconnect_subst_fail_fn>(host, 0, "simconnect_subst_fail_open");
  auto opens = Symbol<simconnect_subst_count_fn>(host, 0, "simconnect_subst_open_count");
  ASSERT_NE(failOpen, nullptr) << host.LastError();
  ASSERT_NE(opens, nullptr);
  failOpen(-1);
  ASSERT_TRUE(host.Start(kModule, "")) << host.LastError();
  Step(host);
  Step(host);
  // Tried in the prelude and again in the block.
  EXPECT_EQ(opens(), 2u);
  EXPECT_EQ(host.Get("SimConnected"), 0.0);
  EXPECT_EQ(host.KeyHandlerCount(), 1u);
  EXPECT_EQ(ModuleKeys(host), (std::vector<uint32_t>{kKeyEventSoundOn, kKeyEventSoundOn}));
  host.SendKeyEvent(kKeyEventSoundOff, 0);
  Step(host);
  EXPECT_EQ(host.Get("SoundIsMuted"), 1.0);
  EXPECT_TRUE(Warnings(host).empty());
}

}  // namespace
