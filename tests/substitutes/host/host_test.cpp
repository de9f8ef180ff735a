// The substitute host: service order, the named-variable store, key events, host variable 604,
// element operations, time, message boxes and the host's options.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "subst_host/host.h"
#include "winsys/winsys_control.h"

namespace {

using subst_host::cHostOptions;
using subst_host::cSubstHost;
using subst_host::eSource;
using Events = std::vector<std::string>;

constexpr const char* kProbe = KZO_PROBE_GAUGE;

Events& ProbeEvents(const cSubstHost& host) {
  auto events = reinterpret_cast<Events* (*)()>(host.ModuleSymbol("ProbeEvents"));
  return *events();
}

TEST(SubstHostServices, AreSentInTheSimulatorsOrderAroundTheRoutines) {
  cSubstHost host;
  ASSERT_TRUE(host.Load(kProbe)) << host.LastError();
  ProbeEvents(host).clear();
  host.Init();
  host.CreateGauge("panel.ini");
  host.ConnectWindow();
  host.Update();
  host.Draw();
  host.Generate();
  host.DestroyGauge();
  host.Deinit();
  const std::string p = " \"panel.ini\"";
  const std::string arg = std::to_string(subst_host::kElementArgument);
  const Events expected = {"init with table", "service 0" + p, "query", "service 1" + p, "service 2" + p,
                           "install " + arg, "service 3" + p, "service 4" + p, "initialise", "service 5" + p,
                           "service 14" + p, "service 6" + p, "update", "service 7" + p, "service 10" + p, "draw",
                           "service 11" + p, "service 8" + p, "generate " + arg, "service 9" + p,
                           "service 15" + p, "service 12" + p, "kill", "service 13" + p, "deinit"};
  EXPECT_EQ(ProbeEvents(host), expected);
}

TEST(SubstHostServices, StepAdvancesOneUpdatePeriodThenUpdatesAndDraws) {
  cSubstHost host;
  ASSERT_TRUE(host.Start(kProbe, nullptr)) << host.LastError();
  ProbeEvents(host).clear();
  const std::vector<uint64_t> due = {55, 111, 166, 222, 277, 333, 388, 444, 500, 555, 611, 666, 722, 777, 833, 888,
                                     944, 1000, 1055};
  for (uint64_t t : due) {
    host.Step();
    EXPECT_EQ(host.NowMs(), t);
  }
  const Events oneStep = {"service 6 null", "update", "service 7 null", "service 10 null", "draw", "service 11 null"};
  ASSERT_EQ(ProbeEvents(host).size(), oneStep.size() * due.size());
  EXPECT_EQ(Events(ProbeEvents(host).begin(), ProbeEvents(host).begin() + 6), oneStep);

  cHostOptions slow;
  slow.updatesPerSecond = 4;
  cSubstHost other(slow);
  other.Steps(3);
  EXPECT_EQ(other.NowMs(), 750u);
}

struct cParameterCase {
  const char* label;
  const char* parameter;
  const char* seen;
};
void PrintTo(const cParameterCase& c, std::ostream* os) { *os << c.label; }

class SubstHostParameter : public ::testing::TestWithParam<cParameterCase> {};

TEST_P(SubstHostParameter, IsSetInTheGaugeHeaderBeforeTheFirstService) {
  cSubstHost host;
  ASSERT_TRUE(host.Load(kProbe)) << host.LastError();
  ProbeEvents(host).clear();
  host.CreateGauge(GetParam().parameter);
  ASSERT_FALSE(ProbeEvents(host).empty());
  EXPECT_EQ(ProbeEvents(host).front(), std::string("service 0 ") + GetParam().seen);
  // A copy: the host's records are packed to 4 bytes, so on x64 a reference to the field would be
  // misaligned.
  const char* parameter = host.Gauge()->parameterString;
  if (GetParam().parameter == nullptr) {
    EXPECT_EQ(parameter, nullptr);
  } else {
    EXPECT_STREQ(parameter, GetParam().parameter);
  }
}

INSTANTIATE_TEST_SUITE_P(Strings, SubstHostParameter,
                         ::testing::Values(cParameterCase{"Null", nullptr, "null"}, cParameterCase{"Empty", "", "\"\""},
                                           cParameterCase{"Text", "Sound\\kzo.ini", "\"Sound\\kzo.ini\""}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SubstHostModule, LoadsWritesTheTableAndReloads) {
  cSubstHost host;
  EXPECT_FALSE(host.Load("/nonexistent/kzo.gau"));
  EXPECT_FALSE(host.LastError().empty());
  EXPECT_FALSE(host.Load(KZO_NOT_A_GAUGE));
  EXPECT_NE(host.LastError().find("Linkage"), std::string::npos);
  EXPECT_FALSE(host.Loaded());

  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(host.Load(kProbe)) << host.LastError();
    EXPECT_FALSE(host.Load(kProbe));
    auto* imports = static_cast<cModuleImportTable*>(host.ModuleSymbol("ImportTable"));
    ASSERT_NE(imports, nullptr);
    const cHostFunctionTable* table = imports->entries[0].table;  // a copy of the packed field
    EXPECT_EQ(table, &host.Table());
    EXPECT_EQ(host.Linkage()->identification, 0x13u);
    ProbeEvents(host).clear();
    host.Init();
    host.Deinit();
    host.Init();
    host.Deinit();
    EXPECT_EQ(ProbeEvents(host), (Events{"init with table", "deinit", "init with table", "deinit"}));
    host.Unload();
    EXPECT_FALSE(host.Loaded());
    EXPECT_EQ(host.Gauge(), nullptr);
  }
}

TEST(SubstHostElements, CountTheRootElementAndTheArgument) {
  cSubstHost host;
  ASSERT_TRUE(host.Start(kProbe, nullptr)) << host.LastError();
  host.Steps(2);
  host.Generate();
  const auto& calls = host.Calls();
  const uint32_t expected[subst_host::ElementOpCount] = {1, 1, 1, 2, 1, 2, 0};
  for (int op = 0; op < subst_host::ElementOpCount; ++op) EXPECT_EQ(calls.elements[op], expected[op]) << op;
  auto root = reinterpret_cast<cRootElement* (*)()>(host.ModuleSymbol("ProbeRoot"));
  EXPECT_EQ(calls.lastElement, root());
  EXPECT_EQ(calls.lastElementArgument, subst_host::kElementArgument);
  EXPECT_EQ(host.Table().HostElementsDraw(root()), 0u);
}

TEST(SubstHostVariables, StoreAnswersAsTheSimulatorDoes) {
  cSubstHost host;
  cHostFunctionTable& t = host.Table();
  EXPECT_EQ(t.HostLookupNamedVar("kzo_a"), -1);
  int32_t a = t.HostRegisterNamedVar("kzo_a");
  EXPECT_GT(a, 0);
  EXPECT_EQ(t.HostRegisterNamedVar("kzo_a"), a);
  EXPECT_EQ(t.HostLookupNamedVar("kzo_a"), a);
  EXPECT_EQ(t.HostGetNamedVar(a), 0.0);
  t.HostSetNamedVar(a, 4.5);
  EXPECT_EQ(host.Get("kzo_a"), 4.5);
  host.Set("kzo_b", -2.0);
  EXPECT_EQ(t.HostGetNamedVar(t.HostLookupNamedVar("kzo_b")), -2.0);

  const size_t changes = host.Changes().size();
  for (int32_t unresolved : {-1, 0, 3, 1000, INT32_MIN}) {
    SCOPED_TRACE(unresolved);
    EXPECT_EQ(t.HostGetNamedVar(unresolved), 0.0);
    t.HostSetNamedVar(unresolved, 9.0);
  }
  EXPECT_EQ(host.Changes().size(), changes);
  EXPECT_EQ(host.Variables(), (std::vector<std::pair<std::string, double>>{{"kzo_a", 4.5}, {"kzo_b", -2.0}}));
  EXPECT_EQ(host.Calls().getsUnresolved, 5u);
  EXPECT_EQ(host.Calls().setsUnresolved, 5u);
  EXPECT_EQ(host.Calls().byName.at("kzo_a").registers, 2u);
  EXPECT_EQ(host.Calls().byName.at("kzo_a").sets, 1u);
}

TEST(SubstHostVariables, LogEveryWriteWithTimeAndWriter) {
  cSubstHost host;
  cHostFunctionTable& t = host.Table();
  int32_t id = t.HostRegisterNamedVar("kzo_v");
  host.AdvanceTime(10);
  t.HostSetNamedVar(id, 1.0);
  t.HostSetNamedVar(id, 1.0);
  host.AdvanceTime(5);
  host.Set("kzo_v", 3.0);
  host.Set("kzo_w", 2.0);
  const auto& log = host.Changes();
  ASSERT_EQ(log.size(), 5u);
  const struct {
    uint64_t timeMs;
    const char* name;
    double oldValue, newValue;
    eSource writer;
    bool created;
  } expected[] = {{0, "kzo_v", 0.0, 0.0, eSource::Module, true},  {10, "kzo_v", 0.0, 1.0, eSource::Module, false},
                  {10, "kzo_v", 1.0, 1.0, eSource::Module, false}, {15, "kzo_v", 1.0, 3.0, eSource::Host, false},
                  {15, "kzo_w", 0.0, 2.0, eSource::Host, true}};
  for (size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log[i].timeMs, expected[i].timeMs);
    EXPECT_EQ(log[i].name, expected[i].name);
    EXPECT_EQ(log[i].oldValue, expected[i].oldValue);
    EXPECT_EQ(log[i].newValue, expected[i].newValue);
    EXPECT_EQ(log[i].writer, expected[i].writer);
    EXPECT_EQ(log[i].created, expected[i].created);
  }
  host.ClearRecords();
  EXPECT_TRUE(host.Changes().empty());
  EXPECT_EQ(host.Get("kzo_v"), 3.0);
}

std::vector<std::pair<uint32_t, uintptr_t>> handled;

int32_t KZO_CDECL RecordingHandler(uint32_t keyEvent, uint32_t, uintptr_t userData) {
  handled.emplace_back(keyEvent, userData);
  return 0;
}

int32_t KZO_CDECL SelfRemovingHandler(uint32_t keyEvent, uint32_t, uintptr_t userData) {
  handled.emplace_back(keyEvent, userData);
  cSubstHost::Current()->Table().HostRemoveKeyHandler(SelfRemovingHandler, userData);
  cSubstHost::Current()->Table().HostRemoveKeyHandler(RecordingHandler, 7);
  return 0;
}

TEST(SubstHostKeys, GoToEveryRegisteredHandlerFromEitherSender) {
  handled.clear();
  cSubstHost host;
  cHostFunctionTable& t = host.Table();
  EXPECT_EQ(t.HostAddKeyHandler(RecordingHandler, 0), 1);
  EXPECT_EQ(t.HostAddKeyHandler(RecordingHandler, 7), 1);
  EXPECT_EQ(host.KeyHandlerCount(), 2u);
  host.SendKeyEvent(65552, 0);
  t.HostSendKeyEvent(66062, 0);
  EXPECT_EQ(handled, (std::vector<std::pair<uint32_t, uintptr_t>>{{65552, 0}, {65552, 7}, {66062, 0}, {66062, 7}}));
  ASSERT_EQ(host.KeyEvents().size(), 2u);
  EXPECT_EQ(host.KeyEvents()[0].sender, eSource::Host);
  EXPECT_EQ(host.KeyEvents()[1].sender, eSource::Module);
  EXPECT_EQ(host.KeyEvents()[1].keyEvent, 66062u);

  EXPECT_EQ(t.HostRemoveKeyHandler(RecordingHandler, 0), 1);
  EXPECT_EQ(t.HostRemoveKeyHandler(RecordingHandler, 0), 0);
  handled.clear();
  host.SendKeyEvent(66063, 1);
  EXPECT_EQ(handled, (std::vector<std::pair<uint32_t, uintptr_t>>{{66063, 7}}));

  // A handler that removes handlers while a key event is dispatched: the removed ones are not called.
  t.HostAddKeyHandler(SelfRemovingHandler, 3);
  t.HostRemoveKeyHandler(RecordingHandler, 7);
  t.HostAddKeyHandler(SelfRemovingHandler, 4);
  t.HostAddKeyHandler(RecordingHandler, 7);
  handled.clear();
  host.SendKeyEvent(65692, 0);
  EXPECT_EQ(handled, (std::vector<std::pair<uint32_t, uintptr_t>>{{65692, 3}, {65692, 4}}));
  EXPECT_EQ(host.KeyHandlerCount(), 0u);
}

TEST(SubstHostPauseProbe, AdvancesOnEachUpdateUnlessPaused) {
  cSubstHost host;
  cHostVariableRecord record{};
  record.variableCode = kHostVariablePauseProbe;
  auto read = [&] {
    EXPECT_EQ(host.Table().HostReadVariable(&record), 1);
    return record.value;
  };
  double first = read();
  host.Update();
  double second = read();
  EXPECT_NE(second, first);
  EXPECT_EQ(record.previousValue, first);
  host.SetPaused(true);
  host.Update();
  host.Update();
  EXPECT_EQ(read(), second);
  host.SetPaused(false);
  host.Update();
  EXPECT_NE(read(), second);

  for (double v : {0.0, -1.5, 1e300}) {
    host.SetPauseProbeValue(v);
    EXPECT_EQ(read(), v);
  }
  host.SetPauseProbeValue(std::nan(""));
  EXPECT_TRUE(std::isnan(read()));

  cHostVariableRecord other{};
  other.variableCode = 605;
  other.value = 8.0;
  EXPECT_EQ(host.Table().HostReadVariable(&other), 0);
  EXPECT_EQ(other.value, 0.0);
  EXPECT_EQ(host.Table().HostReadVariable(nullptr), 0);
}

int timerTicks = 0;
void CountTick(void*, uint32_t, uintptr_t, uint32_t) { ++timerTicks; }

TEST(SubstHostTime, TimersTickAtTheirPeriodWhileTimePasses) {
  cSubstHost host;
  timerTicks = 0;
  uint32_t id = winsys_set_timer(55, CountTick);
  EXPECT_EQ(host.AdvanceTime(54), 0);
  EXPECT_EQ(host.AdvanceTime(1), 1);
  EXPECT_EQ(host.AdvanceTime(550), 10);
  EXPECT_EQ(timerTicks, 11);
  EXPECT_EQ(host.TimerCount(), 1u);
  EXPECT_EQ(host.PumpMessages(), 0);
  winsys_kill_timer(id);
  EXPECT_EQ(host.AdvanceTime(1000), 0);
  EXPECT_EQ(host.NowMs(), 1605u);
}

TEST(SubstHostMessageBoxes, AreCapturedAndAnsweredAtOnce) {
  cSubstHost host;
  host.AdvanceTime(7);
  winsys_message_box("File not found", "C:\\Sim\\kzo.gau", 1);
  winsys_message_box("", "", 0);
  ASSERT_EQ(host.MessageBoxes().size(), 2u);
  EXPECT_EQ(host.MessageBoxes()[0].caption, "C:\\Sim\\kzo.gau");
  EXPECT_EQ(host.MessageBoxes()[0].text, "File not found");
  EXPECT_EQ(host.MessageBoxes()[0].icon, 1);
  EXPECT_EQ(host.MessageBoxes()[0].timeMs, 7u);
  EXPECT_EQ(host.MessageBoxes()[1].icon, 0);
}

struct cOptionsCase {
  const char* label;
  const char* version;
  bool hasVersion;
  uint32_t ms, ls;
  bool mainWindow;
};
void PrintTo(const cOptionsCase& c, std::ostream* os) { *os << c.label; }

class SubstHostOptions : public ::testing::TestWithParam<cOptionsCase> {};

TEST_P(SubstHostOptions, ArePresentedToTheModule) {
  const cOptionsCase& c = GetParam();
  cHostOptions options;
  options.executablePath = "C:\\FS9\\fs9.exe";
  ASSERT_TRUE(subst_host::ParseHostVersion(c.version, options));
  options.mainWindow = c.mainWindow;
  cSubstHost host(options);
  char path[64] = {};
  winsys_host_executable_path(path, sizeof path);
  EXPECT_STREQ(path, "C:\\FS9\\fs9.exe");
  uint32_t ms = 0, ls = 0;
  EXPECT_EQ(winsys_file_version(path, &ms, &ls), c.hasVersion ? 1 : 0);
  if (c.hasVersion) {
    EXPECT_EQ(ms, c.ms);
    EXPECT_EQ(ls, c.ls);
  }
  EXPECT_EQ(winsys_find_window("FS98MAIN") != nullptr, c.mainWindow);
}

INSTANTIATE_TEST_SUITE_P(Hosts, SubstHostOptions,
                         ::testing::Values(cOptionsCase{"Fs9", "9.1.0.77", true, 0x00090001, 77, true},
                                           cOptionsCase{"Acceleration", "10.0.61637.0", true, 0x000A0000,
                                                        61637u << 16, true},
                                           cOptionsCase{"Reissue", "10.0.62615.0", true, 0x000A0000, 62615u << 16,
                                                        false},
                                           cOptionsCase{"Eleven", "11.0.0.0", true, 0x000B0000, 0, true},
                                           cOptionsCase{"NoVersionData", "none", false, 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SubstHostOptions, LeaveNothingBehindWhenTheHostGoes) {
  {
    cSubstHost host;
    ASSERT_TRUE(host.Start(kProbe, "")) << host.LastError();
    winsys_set_timer(55, CountTick);
  }
  EXPECT_EQ(winsys_find_window("FS98MAIN"), nullptr);
  EXPECT_EQ(winsys_timer_count(), 0u);
  EXPECT_EQ(cSubstHost::Current(), nullptr);
}

TEST(SubstHostOptions, PreloadLibrariesAndReachTheirSymbols) {
  cHostOptions options;
  options.preloadLibraries = {kProbe, "/nonexistent/GLOBAL.DLL"};
  cSubstHost host(options);
  EXPECT_NE(host.PreloadedLibrary(0), nullptr);
  EXPECT_NE(host.PreloadedSymbol(0, "Linkage"), nullptr);
  EXPECT_EQ(host.PreloadedSymbol(0, "NoSuchSymbol"), nullptr);
  EXPECT_EQ(host.PreloadedLibrary(1), nullptr);
  EXPECT_EQ(host.PreloadedLibrary(2), nullptr);
  EXPECT_FALSE(host.LastError().empty());
}

TEST(SubstHostOptions, ParseHostVersions) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {{"10.2.345.6", true}, {"0.0.0.0", true},    {"65535.65535.65535.65535", true}, {"none", true},
               {"", false},          {"10.2.345", false}, {"10.2.345.6.1", false},          {"65536.0.0.0", false},
               {"a.b.c.d", false},   {"1..2.3", false},   {"1.2.3.4 ", false},              {"-1.0.0.0", false},
               {"None", false}};
  for (const auto& c : cases) {
    cHostOptions options;
    EXPECT_EQ(subst_host::ParseHostVersion(c.text, options), c.valid) << c.text;
  }
  cHostOptions options;
  ASSERT_TRUE(subst_host::ParseHostVersion("10.2.345.6", options));
  EXPECT_TRUE(options.hasVersion);
  EXPECT_EQ(options.version[0], 10);
  EXPECT_EQ(options.version[1], 2);
  EXPECT_EQ(options.version[2], 345);
  EXPECT_EQ(options.version[3], 6);
}

}  // namespace
