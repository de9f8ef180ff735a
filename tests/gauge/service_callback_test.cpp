// The gauge callback's service codes and the before-draw counter.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gauge/module_state.h"
#include "support/fake_host.h"
#include "winsys/winsys_control.h"

namespace {

using Names = std::vector<std::string>;

// A module after ModuleInit, the after-initialise binds and two before-draw services: the start-up
// timer runs, drawCount is 2 and the host has seen nothing since.
class ServiceCallback : public ::testing::Test {
 protected:
  void SetUp() override {
    winsys_reset();
    ResetFrameState();
    gaugeHeader.parameterString = nullptr;
    ModuleInit();
    GaugeCallback(&gaugeHeader, ServiceAfterInitialise, 0);
    GaugeCallback(&gaugeHeader, ServiceBeforeDraw, 0);
    GaugeCallback(&gaugeHeader, ServiceBeforeDraw, 0);
    host.Set(kVarViewSystemMessages, 1.0);
    host.registered.clear();
    host.lookedUp.clear();
    host.gets = 0;
    host.sets = 0;
  }
  void TearDown() override {
    ModuleDeinit();
    winsys_reset();
  }
  cFakeHost host;
};

struct cServiceCase {
  int32_t service;
  int32_t drawCountAfter;
  bool timerRuns;
  bool updateRuns;  // UpdateGauge ran: the volume mode variable was read
  Names registered;
  Names lookedUp;   // checked only when the update does not run
  int gets;
  int sets;
  double viewMessagesAfter;
};

const Names kAfterQueryLookups = {"FSSoundIsOn", "Old Volume Control", "FSSimIsPaused", "UserMutedSounds", "", ""};
const Names kStateVarNames = {"FSSimIsPaused", "FSSoundIsOn", "Old Volume Control", "SoundIsMuted", "UserMutedSounds",
                              "VoiceAvailable"};

TEST_F(ServiceCallback, EachCodeDoesOnlyItsOwnWork) {
  const std::vector<cServiceCase> cases = {
      {0, 2, true, false, {}, {}, 0, 0, 1.0},
      {ServiceAfterQuery, 2, true, false, {}, kAfterQueryLookups, 0, 0, 1.0},
      {2, 2, true, false, {}, {}, 0, 0, 1.0},
      {3, 2, true, false, {}, {}, 0, 0, 1.0},
      {4, 2, true, false, {}, {}, 0, 0, 1.0},
      // The state variables are resolved already: bind only looks them up.
      {ServiceAfterInitialise, 2, true, false, {}, kStateVarNames, 0, 0, 1.0},
      {ServiceBeforeUpdate, 2, false, true, {}, {}, 0, 0, 1.0},
      {7, 2, true, false, {}, {}, 0, 0, 1.0},
      {8, 2, true, false, {}, {}, 0, 0, 1.0},
      {9, 2, true, false, {}, {}, 0, 0, 1.0},
      {ServiceBeforeDraw, 3, true, false, {}, {}, 0, 0, 1.0},
      {11, 2, true, false, {}, {}, 0, 0, 1.0},
      {12, 2, true, false, {}, {}, 0, 0, 1.0},
      {13, 2, true, false, {}, {}, 0, 0, 1.0},
      {ServiceWindowConnected, 0, true, false, {"ViewSystemMessages"}, {}, 1, 1, 0.0},
      {ServiceDisconnected, 0, true, false, {}, {}, 0, 0, 1.0},
      {16, 2, true, false, {}, {}, 0, 0, 1.0},
      {17, 2, true, false, {}, {}, 0, 0, 1.0},
      {1000, 2, true, false, {}, {}, 0, 0, 1.0},
      {-1, 2, true, false, {}, {}, 0, 0, 1.0},
      {-6, 2, true, false, {}, {}, 0, 0, 1.0},
      {INT32_MIN, 2, true, false, {}, {}, 0, 0, 1.0},
  };
  for (const cServiceCase& c : cases) {
    SCOPED_TRACE("service " + std::to_string(c.service));
    TearDown();
    SetUp();
    GaugeCallback(&gaugeHeader, c.service, 0x1234);
    EXPECT_EQ(frame.drawCount, c.drawCountAfter);
    EXPECT_EQ(frame.startupTimerId != 0, c.timerRuns);
    EXPECT_EQ(winsys_timer_count(), c.timerRuns ? 1u : 0u);
    EXPECT_EQ(host.registered, c.registered);
    if (c.updateRuns) {
      EXPECT_GE(host.gets, 1);
    } else {
      EXPECT_EQ(host.lookedUp, c.lookedUp);
      EXPECT_EQ(host.gets, c.gets);
    }
    EXPECT_EQ(host.sets, c.sets);
    EXPECT_EQ(host.Get(kVarViewSystemMessages), c.viewMessagesAfter);
  }
}

TEST_F(ServiceCallback, BeforeUpdateWithoutGaugeOnlyStopsTheTimer) {
  GaugeCallback(nullptr, ServiceBeforeUpdate, 0);
  EXPECT_EQ(frame.startupTimerId, 0u);
  EXPECT_EQ(host.gets, 0);
}

struct cDrawStep {
  int32_t service;
  const char* parameter;
  int32_t drawCountAfter;
};

TEST_F(ServiceCallback, DrawCountCountsToFourThenFiveWithAParameter) {
  const std::vector<cDrawStep> steps = {
      {ServiceDisconnected, nullptr, 0},
      {ServiceBeforeDraw, nullptr, 1},
      {ServiceBeforeDraw, "", 2},
      {ServiceBeforeDraw, nullptr, 3},
      {ServiceBeforeDraw, nullptr, 4},
      {ServiceBeforeDraw, nullptr, 4},
      {ServiceBeforeDraw, "", 4},
      {ServiceBeforeDraw, "panel.ini", 5},
      {ServiceBeforeDraw, nullptr, 5},
      {ServiceWindowConnected, nullptr, 0},
      {ServiceBeforeDraw, "x", 5},
      {ServiceDisconnected, "x", 0},
      {ServiceBeforeDraw, nullptr, 1},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    gaugeHeader.parameterString = steps[i].parameter;
    GaugeCallback(&gaugeHeader, steps[i].service, 0);
    EXPECT_EQ(frame.drawCount, steps[i].drawCountAfter);
  }
  gaugeHeader.parameterString = nullptr;
}

}  // namespace
