// The built module file in the substitute host on the host variants not covered beside the
// version-9 and version-10 hosts: a later major (key events first, then the link as well), and the
// re-release that gives the gauge no parameter string.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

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

template <typename Fn>
Fn SimConnectSymbol(const cSubstHost& host, const char* name) {
  return Symbol<Fn>(host, 0, name);
}

// The simulator's own loop delivers SimConnect's messages between the gauge updates.
void PumpAndStep(cSubstHost& host) {
  auto pump = SimConnectSymbol<simconnect_subst_count_fn>(host, "simconnect_subst_pump");
  ASSERT_NE(pump, nullptr);
  pump();
  host.Step();
}

TEST(SimLinkHostVariants, LaterMajorKeepsKeyEventsAndTheLinkBothUp) {
  cHostOptions options;
  ASSERT_TRUE(subst_host::ParseHostVersion("11.0.1000.0", options));
  options.preloadLibraries.push_back(std::string(KZO_SIMCONNECT_DIR) + "/SimConnect.dll");
  options.assemblies.push_back(
      {KZO_SIMCONNECT_NAME, KZO_SIMCONNECT_VERSION, KZO_SIMCONNECT_TOKEN, KZO_SIMCONNECT_DIR});
  cSubstHost host(options);
  auto post = SimConnectSymbol<simconnect_subst_post_system_event_fn>(host, "simconnect_subst_post_system_event");
  auto closes = SimConnectSymbol<simconnect_subst_count_fn>(host, "simconnect_subst_close_count");
  ASSERT_NE(post, nullptr) << host.LastError();
  ASSERT_NE(closes, nullptr);
  ASSERT_TRUE(host.Start(kModule, "")) << host.LastError();
  PumpAndStep(host);
  PumpAndStep(host);

  // The prelude registered the handler and sent the key; the block brought the link up.
  EXPECT_EQ(host.Get("SimConnected"), 1.0);
  EXPECT_EQ(host.KeyHandlerCount(), 1u);
  EXPECT_EQ(ModuleKeys(host), (std::vector<uint32_t>{kKeyEventSoundOn, kKeyEventSoundOn}));
  EXPECT_EQ(host.Get("SoundIsMuted"), 0.0);

  // With the link up a standing host variable is no pause, although the handler is registered.
  host.SetPaused(true);
  PumpAndStep(host);
  PumpAndStep(host);
  EXPECT_EQ(host.Get("FSSimIsPaused"), 0.0);
  EXPECT_EQ(host.Get("SoundIsMuted"), 0.0);

  // Both sources reach the sound state.
  host.SendKeyEvent(kKeyEventSoundOff, 0);
  PumpAndStep(host);
  EXPECT_EQ(host.Get("SoundIsMuted"), 1.0);
  EXPECT_EQ(post("Sound", 1), 1u);
  PumpAndStep(host);
  EXPECT_EQ(host.Get("FSSoundIsOn"), 1.0);
  EXPECT_EQ(host.Get("SoundIsMuted"), 0.0);

  host.Stop();
  EXPECT_EQ(host.KeyHandlerCount(), 0u);
  EXPECT_EQ(closes(), 1u);
}

struct cNullParameterCase {
  const char* label;
  const char* version;
  bool located;
};
void PrintTo(const cNullParameterCase& c, std::ostream* os) { *os << c.label; }

class SimLinkNullParameter : public ::testing::TestWithParam<cNullParameterCase> {};

// The host draws the panel after each update: the fourth draw lets the fifth update take the
// default configuration file on the re-release; any other host never reads one.
TEST_P(SimLinkNullParameter, DefaultFileOnlyOnTheRereleaseAfterTheFourthDraw) {
  const cNullParameterCase& c = GetParam();
  cHostOptions options;
  ASSERT_TRUE(subst_host::ParseHostVersion(c.version, options));
  cSubstHost host(options);
  ASSERT_TRUE(host.Start(kModule, nullptr)) << host.LastError();
  host.Steps(4);
  EXPECT_FALSE(host.Has("kzo_xml_id_00"));
  host.Step();
  EXPECT_EQ(host.Has("kzo_xml_id_00"), c.located);
  EXPECT_EQ(host.Has("KZOGlobals"), c.located);
  host.Steps(20);
  EXPECT_EQ(host.Has("kzo_xml_id_00"), c.located);
  EXPECT_EQ(host.Has("SoundIsMuted") && host.Calls().byName.at("SoundIsMuted").sets > 0, c.located);
  EXPECT_TRUE(host.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Hosts, SimLinkNullParameter,
                         ::testing::Values(cNullParameterCase{"Rerelease", "10.0.62607.0", true},
                                           cNullParameterCase{"Build62000", "10.0.62000.0", false}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
