// The built module file in the substitute host: start-up timer, timer message, host version
// variables, and more than one run of the module in one process.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "subst_host/host.h"
#include "winsys/winsys_control.h"

namespace {

using subst_host::cHostOptions;
using subst_host::cMessageBox;
using subst_host::cSubstHost;

constexpr const char* kModule = KZO_MODULE_FILE;
constexpr const char* kVolumeMode = "Old Volume Control";

// UpdateGauge reads the volume mode variable once at its start: the count of those reads is the
// count of updates the module ran. The start-up block registers the state variables, each
// registration reading its value once: those reads are taken off, as seen on FSSimIsPaused, which
// is registered beside the volume mode and never read otherwise.
uint32_t UpdatesRun(const cSubstHost& host) {
  auto gets = [&host](const char* name) -> uint32_t {
    auto it = host.Calls().byName.find(name);
    return it != host.Calls().byName.end() ? it->second.gets : 0;
  };
  return gets(kVolumeMode) - gets("FSSimIsPaused");
}

// The timer message has no icon; the module's warnings all have one.
std::vector<cMessageBox> PlainBoxes(const cSubstHost& host) {
  std::vector<cMessageBox> plain;
  for (const cMessageBox& box : host.MessageBoxes()) {
    if (box.icon == 0) plain.push_back(box);
  }
  return plain;
}

TEST(ModuleTimer, DrivesUpdatesUntilTheFirstBeforeUpdateAndNeverAfter) {
  cSubstHost host;
  ASSERT_TRUE(host.Start(kModule, nullptr)) << host.LastError();
  EXPECT_EQ(host.TimerCount(), 1u);
  EXPECT_EQ(UpdatesRun(host), 0u);

  host.AdvanceTime(54);
  EXPECT_EQ(UpdatesRun(host), 0u);
  host.AdvanceTime(1);
  EXPECT_EQ(UpdatesRun(host), 1u);
  // A host that sends no update service gets the module driven every 55 ms.
  host.AdvanceTime(55 * 19);
  EXPECT_EQ(UpdatesRun(host), 20u);

  host.Update();
  EXPECT_EQ(UpdatesRun(host), 21u);
  EXPECT_EQ(host.TimerCount(), 0u);
  host.AdvanceTime(2000);
  EXPECT_EQ(UpdatesRun(host), 21u);
  host.Steps(3);
  EXPECT_EQ(UpdatesRun(host), 24u);
}

struct cTimerMessageCase {
  const char* label;
  const char* parameter;
  int boxes;
};
void PrintTo(const cTimerMessageCase& c, std::ostream* os) { *os << c.label; }

class ModuleTimerMessage : public ::testing::TestWithParam<cTimerMessageCase> {};

TEST_P(ModuleTimerMessage, IsShownOnceWithTheParameterAsCaption) {
  const cTimerMessageCase& c = GetParam();
  cSubstHost host;
  ASSERT_TRUE(host.Start(kModule, c.parameter)) << host.LastError();
  host.AdvanceTime(55 * 10);
  std::vector<cMessageBox> boxes = PlainBoxes(host);
  ASSERT_EQ(static_cast<int>(boxes.size()), c.boxes);
  if (c.boxes == 0) return;
  EXPECT_EQ(boxes[0].timeMs, 55u);
  EXPECT_EQ(boxes[0].caption, c.parameter);
  EXPECT_EQ(boxes[0].text, kModule);
}

INSTANTIATE_TEST_SUITE_P(Parameters, ModuleTimerMessage,
                         ::testing::Values(cTimerMessageCase{"Null", nullptr, 0}, cTimerMessageCase{"Empty", "", 1},
                                           cTimerMessageCase{"Text", "kzo_sound.ini", 1}),
                         [](const auto& info) { return std::string(info.param.label); });

struct cVersionCase {
  const char* label;
  const char* version;
  double major;
  double minor;
  double build;
};
void PrintTo(const cVersionCase& c, std::ostream* os) { *os << c.label; }

class ModuleHostVersion : public ::testing::TestWithParam<cVersionCase> {};

TEST_P(ModuleHostVersion, IsPublishedAtInit) {
  const cVersionCase& c = GetParam();
  cHostOptions options;
  ASSERT_TRUE(subst_host::ParseHostVersion(c.version, options));
  cSubstHost host(options);
  ASSERT_TRUE(host.Load(kModule)) << host.LastError();
  host.Init();
  EXPECT_EQ(host.Get("FSVersionMajor"), c.major);
  EXPECT_EQ(host.Get("FSVersionMinor"), c.minor);
  EXPECT_EQ(host.Get("FSVersionBuild"), c.build);
  for (const char* name : {"FSVersionMajor", "FSVersionMinor", "FSVersionBuild"}) {
    EXPECT_TRUE(host.Has(name)) << name;
    EXPECT_EQ(host.Calls().byName.at(name).registers, 1u) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, ModuleHostVersion,
                         ::testing::Values(cVersionCase{"Build345", "10.2.345.6", 10, 2, 345},
                                           cVersionCase{"BuildHalfZero", "9.1.0.77", 9, 1, 77},
                                           cVersionCase{"AllLowZero", "4.5.0.0", 4, 5, 0},
                                           cVersionCase{"NoVersionData", "none", 0, 0, 0},
                                           cVersionCase{"LargestBuild", "11.65535.65535.65535", 11, 65535, 65535}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ModuleHostVersion, SecondProbeRegistersNothingNewAndReadsTheVersionAgain) {
  cSubstHost host;
  ASSERT_TRUE(host.Start(kModule, nullptr)) << host.LastError();
  host.Stop();
  winsys_set_host_executable("C:\\Sim\\fsx.exe", 1, 11, 3, 0, 9);
  // The deinit left the probe pending: an update before the next init runs it first.
  host.Update();
  EXPECT_EQ(host.Get("FSVersionMajor"), 11.0);
  EXPECT_EQ(host.Get("FSVersionMinor"), 3.0);
  EXPECT_EQ(host.Get("FSVersionBuild"), 9.0);
  host.Init();
  for (const char* name : {"FSVersionMajor", "FSVersionMinor", "FSVersionBuild"}) {
    EXPECT_EQ(host.Calls().byName.at(name).registers, 1u) << name;
    EXPECT_EQ(host.Calls().byName.at(name).sets, 3u) << name;
  }
}

TEST(ModuleDeinit, OnAModuleThatNeverStartedBindsTheStateVariables) {
  cSubstHost host;
  ASSERT_TRUE(host.Load(kModule)) << host.LastError();
  host.Deinit();
  for (const char* name :
       {"FSSimIsPaused", "FSSoundIsOn", "Old Volume Control", "SoundIsMuted", "UserMutedSounds", "VoiceAvailable"}) {
    EXPECT_TRUE(host.Has(name)) << name;
  }
  EXPECT_EQ(host.TimerCount(), 0u);
  EXPECT_FALSE(host.Has("FSVersionMajor"));
  EXPECT_TRUE(host.MessageBoxes().empty());

  host.Init();
  host.CreateGauge(nullptr);
  EXPECT_TRUE(host.Has("FSVersionMajor"));
  EXPECT_EQ(host.TimerCount(), 1u);
}

struct cRerunCase {
  const char* label;
  bool unload;
  int timerMessages;  // after both runs
};
void PrintTo(const cRerunCase& c, std::ostream* os) { *os << c.label; }

class ModuleRerun : public ::testing::TestWithParam<cRerunCase> {};

TEST_P(ModuleRerun, InitDeinitInitAgainInOneProcess) {
  const cRerunCase& c = GetParam();
  cSubstHost host;
  ASSERT_TRUE(host.Start(kModule, "")) << host.LastError();
  host.AdvanceTime(55);
  ASSERT_EQ(UpdatesRun(host), 1u);
  host.Steps(2);
  host.Stop();
  EXPECT_EQ(host.TimerCount(), 0u);
  EXPECT_EQ(host.KeyHandlerCount(), 0u);

  if (c.unload) {
    host.Unload();
    ASSERT_TRUE(host.Load(kModule)) << host.LastError();
  }
  host.ClearRecords();
  host.Set("FSVersionMajor", -1.0);
  host.Init();
  host.CreateGauge("");
  host.ConnectWindow();
  EXPECT_EQ(host.Get("FSVersionMajor"), 10.0);
  EXPECT_EQ(host.TimerCount(), 1u);
  host.AdvanceTime(110);
  EXPECT_EQ(UpdatesRun(host), 2u);
  host.Steps(2);
  EXPECT_EQ(host.TimerCount(), 0u);
  EXPECT_EQ(UpdatesRun(host), 4u);
  // The timer message is shown once while the module stays loaded; a fresh load shows it again.
  EXPECT_EQ(static_cast<int>(PlainBoxes(host).size()), c.timerMessages - 1);
  host.Stop();
}

INSTANTIATE_TEST_SUITE_P(Runs, ModuleRerun,
                         ::testing::Values(cRerunCase{"StayingLoaded", false, 1}, cRerunCase{"Reloaded", true, 2}),
                         [](const auto& info) { return std::string(info.param.label); });



// A modal box runs a message loop: a sink that keeps delivering timer ticks while a box is open
// stands for it. Neither the timer message nor the configuration message may be shown again from
// inside such a loop.
struct cModalLoop {
  std::vector<std::string> texts;
  int depth = 0;
};

void PumpWhileOpen(void* context, const char* text, const char*, int) {
  auto* loop = static_cast<cModalLoop*>(context);
  loop->texts.push_back(text != nullptr ? text : "");
  if (loop->depth >= 4) return;  // bounds the nesting should the module re-enter
  ++loop->depth;
  for (int i = 0; i < 3; ++i) {
    winsys_advance_ms(60);
    winsys_pump_messages();
  }
  --loop->depth;
}

TEST(ModuleTimer, TicksDeliveredWhileABoxIsOpenDoNotRunAnotherUpdate) {
  cSubstHost host;
  ASSERT_TRUE(host.Start(kModule, "missing_configuration.ini")) << host.LastError();
  cModalLoop loop;
  winsys_set_dialog_sink(PumpWhileOpen, &loop);
  host.AdvanceTime(55);
  winsys_set_dialog_sink(nullptr, nullptr);
  ASSERT_EQ(loop.texts.size(), 2u);
  EXPECT_EQ(loop.texts[0], host.ModulePath());
  EXPECT_EQ(loop.texts[1].rfind("Config File Not Found:\n", 0), 0u) << loop.texts[1];
}

}  // namespace
