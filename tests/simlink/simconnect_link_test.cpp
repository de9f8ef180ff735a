// The SimConnect link: bringing it up inside the module's activation context, the stages at which
// it can fail, its teardown, and what each received message does.
#include <cmath>
#include <map>

#include "simlink/simlink_fixture.h"

namespace {

TEST_F(SimLinkTest, LinkOpensUnderTheModulePathAndSubscribesFiveEventsInOrder) {
  StartLink();
  ASSERT_NE(simLink, nullptr);
  EXPECT_EQ(simLink->connected, 1);
  EXPECT_NE(simLink->handle, 0u);
  EXPECT_NE(simLink->fnRequestSystemState, nullptr);
  EXPECT_NE(simLink->fnUnsubscribeFromSystemEvent, nullptr);

  ASSERT_EQ(sc.openCount(), 1u);
  simconnect_subst_open_call open{};
  ASSERT_EQ(sc.lastOpen(&open), 1);
  EXPECT_EQ(open.clientName, modulePath);
  EXPECT_EQ(open.window, 0u);
  EXPECT_EQ(open.userMessage, 0u);
  EXPECT_EQ(open.eventHandle, 0u);
  EXPECT_EQ(open.configIndex, 0xFFFFFFFFu);
  EXPECT_EQ(sc.dispatchCount(), 1u);
  EXPECT_EQ(sc.hasDispatch(), 1);

  const std::pair<uint32_t, std::string> expected[] = {
      {1, "Pause"}, {0, "Sound"}, {2, "View"}, {4, "SimStart"}, {5, "SimStop"}};
  ASSERT_EQ(sc.subscriptionCount(), 5u);
  for (uint32_t i = 0; i < 5; ++i) {
    simconnect_subst_subscription s = sc.Subscription(i);
    EXPECT_EQ(s.eventId, expected[i].first) << i;
    EXPECT_EQ(s.name, expected[i].second) << i;
    EXPECT_EQ(s.result, 0) << i;
  }
  EXPECT_EQ(sc.requestCount(), 0u);

  // The context was deactivated and released once the library was in.
  EXPECT_EQ(winsys_active_actctx_depth(), 0u);
  EXPECT_EQ(winsys_actctx_count(), 0u);
  EXPECT_EQ(host.Get(kVarSimConnected), 1.0);
  EXPECT_TRUE(host.Has(kVarViewSystemStatus));
  EXPECT_TRUE(host.Has(kVarViewSystemMessages));
}

TEST_F(SimLinkTest, StopClosesTheConnection) {
  StartLink();
  StopSimLink();
  EXPECT_EQ(simLink, nullptr);
  EXPECT_EQ(simState.simLinkActive, 0);
  EXPECT_EQ(sc.closeCount(), 1u);
  EXPECT_EQ(sc.isOpen(), 0);
  // Closing ends the subscriptions; none is taken back one by one.
  EXPECT_EQ(sc.unsubscribeCount(), 0u);
}

TEST_F(SimLinkTest, LoadWithoutInstanceHandleTriesNothing) {
  InstallSimConnect();
  frame.moduleInstance = nullptr;
  EXPECT_EQ(StartSimLink(ApplyMuteRequest), 0);
  EXPECT_EQ(sc.openCount(), 0u);
  EXPECT_EQ(simLink, nullptr);
}

enum class eFolder { None, Empty, Full, NoOpen };

struct cFailureCase {
  const char* name;
  eFolder folder;
  int32_t openFailure;
  int32_t dispatchFailure;
  uint32_t failingSubscription;
  uint32_t opens, dispatches, subscriptions, closes;  // seen by the library in the folder
};

class SimLinkFailure : public SimLinkTest, public ::testing::WithParamInterface<cFailureCase> {};

TEST_P(SimLinkFailure, LeavesTheModuleOnKeyEventsWithNothingShown) {
  const cFailureCase& c = GetParam();
  cSimConnectDriver noOpen{KZO_SIMCONNECT_NOOPEN_DIR};
  ASSERT_TRUE(noOpen.Ready());
  cSimConnectDriver& library = c.folder == eFolder::NoOpen ? noOpen : sc;
  if (c.folder == eFolder::Empty) InstallSimConnect(KZO_EMPTY_DIR);
  if (c.folder == eFolder::Full) InstallSimConnect(KZO_SIMCONNECT_DIR);
  if (c.folder == eFolder::NoOpen) InstallSimConnect(KZO_SIMCONNECT_NOOPEN_DIR);
  sc.failOpen(c.openFailure);
  sc.failDispatch(c.dispatchFailure);
  sc.failSubscription(c.failingSubscription, -1);

  PresentHost(10);
  RunReadingPrelude();

  EXPECT_EQ(simState.simLinkActive, 0);
  EXPECT_EQ(simLink, nullptr);
  EXPECT_EQ(library.openCount(), c.opens);
  EXPECT_EQ(library.dispatchCount(), c.dispatches);
  EXPECT_EQ(library.subscriptionCount(), c.subscriptions);
  // A link that opened is closed again at once rather than left open.
  EXPECT_EQ(library.closeCount(), c.closes);
  EXPECT_EQ(library.isOpen(), 0);
  EXPECT_EQ(winsys_active_actctx_depth(), 0u);
  EXPECT_EQ(winsys_actctx_count(), 0u);

  EXPECT_TRUE(host.Has(kVarSimConnected));
  EXPECT_EQ(host.Get(kVarSimConnected), 0.0);
  EXPECT_EQ(frame.keyHandlerRegistered, 1);
  EXPECT_EQ(host.handlers.size(), 1u);
  EXPECT_EQ(KeysSent(), std::vector<uint32_t>{kKeyEventSoundOn});
  EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Stages, SimLinkFailure,
    ::testing::Values(cFailureCase{"NoAssembly", eFolder::None, 0, 0, 0, 0, 0, 0, 0},
                      cFailureCase{"NoLibraryInTheAssembly", eFolder::Empty, 0, 0, 0, 0, 0, 0, 0},
                      cFailureCase{"NoOpenExport", eFolder::NoOpen, 0, 0, 0, 0, 0, 0, 0},
                      cFailureCase{"OpenFails", eFolder::Full, -1, 0, 0, 1, 0, 0, 0},
                      cFailureCase{"DispatchFails", eFolder::Full, 0, -1, 0, 1, 1, 0, 1},
                      cFailureCase{"PauseSubscriptionFails", eFolder::Full, 0, 0, 1, 1, 1, 1, 1},
                      cFailureCase{"ViewSubscriptionFails", eFolder::Full, 0, 0, 3, 1, 1, 3, 1},
                      cFailureCase{"SimStopSubscriptionFails", eFolder::Full, 0, 0, 5, 1, 1, 5, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimLinkTest, FailingViewSubscriptionLeavesStartAndStopUnsubscribed) {
  InstallSimConnect();
  sc.failSubscription(3, -1);
  PresentHost(10);
  RunReadingPrelude();
  ASSERT_EQ(sc.subscriptionCount(), 3u);
  EXPECT_EQ(sc.Subscription(2).name, std::string("View"));
  EXPECT_EQ(sc.postSystemEvent("SimStart", 0), 0u);
  EXPECT_EQ(sc.postSystemEvent("SimStop", 0), 0u);
}

// --- Received messages ------------------------------------------------------------------------

TEST_F(SimLinkTest, SoundEventKeepsTheLowestBit) {
  StartLink();
  const std::pair<uint32_t, int32_t> cases[] = {{2, 0}, {3, 1}, {0, 0}, {1, 1}, {0xFFFFFFFEu, 0}, {0xFFFFFFFFu, 1}};
  for (const auto& [data, soundOn] : cases) {
    Deliver(SimEventSound, data);
    EXPECT_EQ(simState.simSoundOn, soundOn) << data;
  }
}

TEST_F(SimLinkTest, PauseEventKeepsTheWholeValue) {
  StartLink();
  Deliver(SimEventPause, 5);
  EXPECT_EQ(simState.simPaused, 5);
  Deliver(SimEventPause, 0);
  EXPECT_EQ(simState.simPaused, 0);
}

TEST_F(SimLinkTest, ViewEventPublishesItsDataAndShowsItOnlyWhenAsked) {
  StartLink();
  Deliver(SimEventView, 7);
  EXPECT_EQ(host.Get(kVarViewSystemStatus), 7.0);
  EXPECT_TRUE(boxes.empty());
  host.Set(kVarViewSystemMessages, -1.0);
  Deliver(SimEventView, 8);
  EXPECT_EQ(host.Get(kVarViewSystemStatus), 8.0);
  EXPECT_TRUE(boxes.empty());
  host.Set(kVarViewSystemMessages, 1.0);
  Deliver(SimEventView, 7);
  EXPECT_EQ(boxes, (std::vector<cBox>{{"View Status: 7", "kzo_fsx_xml_sound", 1}}));
}

TEST_F(SimLinkTest, ViewStatusTextHoldsTheWholeNumber) {
  StartLink();
  host.Set(kVarViewSystemMessages, 1.0);
  const std::pair<uint32_t, const char*> cases[] = {{0, "View Status: 0"},
                                                    {7, "View Status: 7"},
                                                    {99, "View Status: 99"},
                                                    {100, "View Status: 100"},
                                                    {2147483648u, "View Status: -2147483648"},
                                                    {4294967295u, "View Status: -1"}};
  for (const auto& [data, text] : cases) {
    boxes.clear();
    Deliver(SimEventView, data);
    ASSERT_EQ(boxes.size(), 1u) << data;
    EXPECT_EQ(boxes[0].text, text);
    // The variable takes the data as an unsigned number.
    EXPECT_EQ(host.Get(kVarViewSystemStatus), static_cast<double>(data));
  }
}

TEST_F(SimLinkTest, ViewEventFindsItsVariableAgainEveryTime) {
  StartLink();
  // The host forgot the id; the event looks the name up again and writes to the new variable.
  host.ids.erase(kVarViewSystemStatus);
  host.Set(kVarViewSystemStatus, 0.0);
  Deliver(SimEventView, 3);
  EXPECT_EQ(host.Get(kVarViewSystemStatus), 3.0);
}

enum class eMuted { Undecided, Unmuted, Muted };

struct cSimStartCase {
  bool table;
  eMuted muted;
  int32_t silenceWanted;
  int32_t userMuted;
  bool unmutes;
};

TEST_F(SimLinkTest, SimStartUnmutesOnlyWhenNothingWantsSilence) {
  StartLink();
  const cSimStartCase cases[] = {
      {true, eMuted::Muted, 0, 0, true},    {true, eMuted::Undecided, 0, 0, true},
      {true, eMuted::Unmuted, 0, 0, false}, {true, eMuted::Muted, 1, 0, false},
      {true, eMuted::Muted, 0, 1, false},   {false, eMuted::Muted, 0, 0, false},
  };
  for (const cSimStartCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.table << " " << static_cast<int>(c.muted) << " " << c.silenceWanted << " "
                                      << c.userMuted);
    cStandInSlotTable table;
    if (!c.table) slotTable.slots = nullptr;
    simState.mutedState = -1;
    if (c.muted == eMuted::Muted) MuteSounds();
    if (c.muted == eMuted::Unmuted) UnmuteSounds();
    simState.silenceWanted = c.silenceWanted;
    simState.userMuted = c.userMuted;
    host.Set(kVarSoundIsMuted, 7.0);
    int32_t before = simState.mutedState;
    Deliver(SimEventSimStart, 0);
    EXPECT_EQ(simState.mutedState, c.unmutes ? 0 : before);
    EXPECT_EQ(host.Get(kVarSoundIsMuted), c.unmutes ? 0.0 : 7.0);
  }
}

TEST_F(SimLinkTest, SimStopMutesEvenWhenAlreadyMuted) {
  StartLink();
  for (int round = 0; round < 2; ++round) {
    host.Set(kVarSoundIsMuted, 7.0);
    Deliver(SimEventSimStop, 0);
    EXPECT_EQ(simState.mutedState, 1) << round;
    EXPECT_EQ(host.Get(kVarSoundIsMuted), 1.0) << round;
  }
}

struct cStateSnapshot {
  int32_t soundOn, paused, muted, silence;
  std::map<int32_t, double> values;
  size_t boxes;
  bool operator==(const cStateSnapshot&) const = default;
};

TEST_F(SimLinkTest, UnknownMessagesAndEventsChangeNothing) {
  StartLink();
  cStandInSlotTable table;
  host.Set(kVarViewSystemMessages, 1.0);
  UnmuteSounds();
  auto snapshot = [&] {
    return cStateSnapshot{simState.simSoundOn, simState.simPaused, simState.mutedState, simState.silenceWanted,
                          host.values, boxes.size()};
  };
  const cStateSnapshot before = snapshot();

  // Messages of other kinds shaped like events that would change the state.
  for (uint32_t kind : {0u, 1u, 2u, 3u, 5u, 0x104u}) {
    for (const auto& [id, data] : {std::pair<uint32_t, uint32_t>{0, 0}, {1, 1}, {2, 9}, {5, 0}}) {
      const uint32_t words[] = {kSimConnectSubstUnknownGroup, id, data};
      sc.postMessage(kind, words, 3);
    }
  }
  // Events of ids nothing was subscribed under.
  for (uint32_t id : {3u, 6u, 7u, 100u, 0xFFFFFFFFu}) sc.postEvent(id, 0);
  EXPECT_EQ(sc.pump(), 29u);
  EXPECT_EQ(snapshot(), before);

  // Messages too short for the fields an event is read from.
  const uint32_t shortEvent[] = {20, 4, kSimConnectMessageEvent, kSimConnectSubstUnknownGroup, SimEventSound};
  OnSimEvent(shortEvent, sizeof shortEvent, nullptr);
  OnSimEvent(shortEvent, 8, nullptr);
  OnSimEvent(nullptr, 24, nullptr);
  EXPECT_EQ(snapshot(), before);
}

}  // namespace
