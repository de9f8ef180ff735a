// The substitute SimConnect library, driven by path as a client and as the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "substitutes/simconnect/simconnect_driver.h"

namespace {

using Message = std::vector<uint32_t>;

struct cReceiver {
  std::vector<Message> messages;
  cSimConnectDriver* closeOnFirst = nullptr;
  uintptr_t handle = 0;
};

void Receive(const uint32_t* message, uint32_t size, void* context) {
  auto* r = static_cast<cReceiver*>(context);
  r->messages.emplace_back(message, message + size / sizeof(uint32_t));
  if (r->closeOnFirst != nullptr) r->closeOnFirst->close(r->handle);
}

class SimConnectSubstitute : public ::testing::Test {
 protected:
  cSimConnectDriver sc{KZO_SIMCONNECT_DIR};

  void SetUp() override { ASSERT_TRUE(sc.Ready()) << sc.path << ": " << dlerror(); }

  uintptr_t Open() {
    uintptr_t handle = 0;
    EXPECT_EQ(sc.open(&handle, "client", nullptr, 0, nullptr, 0xFFFFFFFFu), 0);
    return handle;
  }
};

TEST(SimConnectSubstituteFiles, BothVariantsCarryTheEntryPointsTheyShould) {
  cSimConnectDriver full{KZO_SIMCONNECT_DIR};
  cSimConnectDriver noOpen{KZO_SIMCONNECT_NOOPEN_DIR};
  ASSERT_TRUE(full.Ready());
  ASSERT_TRUE(noOpen.Ready());
  EXPECT_NE(full.open, nullptr);
  EXPECT_EQ(noOpen.open, nullptr);
  for (const cSimConnectDriver* d : {&full, &noOpen}) {
    EXPECT_NE(d->close, nullptr);
    EXPECT_NE(d->subscribe, nullptr);
    EXPECT_NE(d->unsubscribe, nullptr);
    EXPECT_NE(d->callDispatch, nullptr);
    EXPECT_NE(d->request, nullptr);
  }
  // Two files, two libraries: the variants keep separate state.
  EXPECT_NE(full.library, noOpen.library);
}

TEST_F(SimConnectSubstitute, OpenRecordsItsArgumentsAndAllowsOneConnection) {
  int window = 0, event = 0;
  uintptr_t handle = 0;
  ASSERT_EQ(sc.open(&handle, "C:\\gauges\\my.gau", &window, 0x401, &event, 7), 0);
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(sc.isOpen(), 1);
  simconnect_subst_open_call call{};
  ASSERT_EQ(sc.lastOpen(&call), 1);
  EXPECT_STREQ(call.clientName, "C:\\gauges\\my.gau");
  EXPECT_EQ(call.window, reinterpret_cast<uintptr_t>(&window));
  EXPECT_EQ(call.userMessage, 0x401u);
  EXPECT_EQ(call.eventHandle, reinterpret_cast<uintptr_t>(&event));
  EXPECT_EQ(call.configIndex, 7u);

  uintptr_t second = 0;
  EXPECT_EQ(sc.open(&second, "other", nullptr, 0, nullptr, 0), kSimConnectSubstFail);
  EXPECT_EQ(sc.openCount(), 2u);
  EXPECT_EQ(sc.close(handle), 0);
  EXPECT_EQ(sc.isOpen(), 0);
  EXPECT_EQ(sc.closeCount(), 1u);
  EXPECT_EQ(sc.close(handle), kSimConnectSubstBadHandle);
}

TEST_F(SimConnectSubstitute, CallsWithAnotherHandleFail) {
  uintptr_t handle = Open();
  uintptr_t wrong = handle + 1;
  EXPECT_EQ(sc.subscribe(wrong, 0, "Sound"), kSimConnectSubstBadHandle);
  EXPECT_EQ(sc.callDispatch(wrong, Receive, nullptr), kSimConnectSubstBadHandle);
  EXPECT_EQ(sc.unsubscribe(wrong, 0), kSimConnectSubstBadHandle);
  EXPECT_EQ(sc.request(wrong, 0, "Sim"), kSimConnectSubstBadHandle);
  EXPECT_EQ(sc.close(wrong), kSimConnectSubstBadHandle);
  EXPECT_EQ(sc.isOpen(), 1);
  EXPECT_EQ(sc.hasDispatch(), 0);
}

TEST_F(SimConnectSubstitute, ChosenCallsFail) {
  sc.failOpen(-5);
  uintptr_t handle = 0;
  EXPECT_EQ(sc.open(&handle, "client", nullptr, 0, nullptr, 0), -5);
  EXPECT_EQ(sc.isOpen(), 0);
  sc.failOpen(0);
  handle = Open();

  sc.failDispatch(-7);
  EXPECT_EQ(sc.callDispatch(handle, Receive, nullptr), -7);
  EXPECT_EQ(sc.hasDispatch(), 0);
  sc.failDispatch(0);
  EXPECT_EQ(sc.callDispatch(handle, Receive, nullptr), 0);
  EXPECT_EQ(sc.hasDispatch(), 1);

  sc.failSubscription(2, -9);
  EXPECT_EQ(sc.subscribe(handle, 1, "Pause"), 0);
  EXPECT_EQ(sc.subscribe(handle, 0, "Sound"), -9);
  EXPECT_EQ(sc.subscribe(handle, 2, "View"), 0);
  ASSERT_EQ(sc.subscriptionCount(), 3u);
  const struct {
    uint32_t id;
    const char* name;
    int32_t result;
  } expected[] = {{1, "Pause", 0}, {0, "Sound", -9}, {2, "View", 0}};
  for (uint32_t i = 0; i < 3; ++i) {
    simconnect_subst_subscription s = sc.Subscription(i);
    EXPECT_EQ(s.eventId, expected[i].id) << i;
    EXPECT_STREQ(s.name, expected[i].name) << i;
    EXPECT_EQ(s.result, expected[i].result) << i;
  }
  // The failed subscription is not in place: its event reaches nobody.
  EXPECT_EQ(sc.postSystemEvent("Sound", 1), 0u);
  EXPECT_EQ(sc.postSystemEvent("pause", 1), 1u);
}

TEST_F(SimConnectSubstitute, PumpDeliversMessagesOfTheEventLayoutThroughTheCallback) {
  cReceiver receiver;
  uintptr_t handle = Open();
  ASSERT_EQ(sc.subscribe(handle, 4, "SimStart"), 0);
  ASSERT_EQ(sc.subscribe(handle, 9, "SimStart"), 0);
  ASSERT_EQ(sc.subscribe(handle, 1, "Pause"), 0);
  ASSERT_EQ(sc.unsubscribe(handle, 1), 0);
  sc.postEvent(3, 0xFFFFFFFFu);
  EXPECT_EQ(sc.postSystemEvent("SIMSTART", 42), 2u);
  EXPECT_EQ(sc.postSystemEvent("Pause", 1), 0u);
  const uint32_t words[] = {11, 12};
  sc.postMessage(kSimConnectSubstKindQuit, words, 2);

  // Nothing is delivered until the client has handed over its callback.
  EXPECT_EQ(sc.pump(), 0u);
  EXPECT_EQ(sc.pending(), 5u);  // the open message first
  ASSERT_EQ(sc.callDispatch(handle, Receive, &receiver), 0);
  EXPECT_EQ(sc.pump(), 5u);
  EXPECT_EQ(sc.pending(), 0u);

  const uint32_t size = 6 * sizeof(uint32_t);
  const std::vector<Message> expected = {
      {size + 4, kSimConnectSubstVersion, kSimConnectSubstKindOpen, 0, 0, 0, 0},
      {size, kSimConnectSubstVersion, kSimConnectSubstKindEvent, kSimConnectSubstUnknownGroup, 3, 0xFFFFFFFFu},
      {size, kSimConnectSubstVersion, kSimConnectSubstKindEvent, kSimConnectSubstUnknownGroup, 4, 42},
      {size, kSimConnectSubstVersion, kSimConnectSubstKindEvent, kSimConnectSubstUnknownGroup, 9, 42},
      {5 * sizeof(uint32_t), kSimConnectSubstVersion, kSimConnectSubstKindQuit, 11, 12},
  };
  EXPECT_EQ(receiver.messages, expected);
}

TEST_F(SimConnectSubstitute, ClosingDropsTheQueueAndTheCallback) {
  cReceiver receiver;
  uintptr_t handle = Open();
  ASSERT_EQ(sc.callDispatch(handle, Receive, &receiver), 0);
  sc.postEvent(0, 1);
  sc.postEvent(0, 2);
  // A callback that closes the connection gets no further message.
  receiver.closeOnFirst = &sc;
  receiver.handle = handle;
  EXPECT_EQ(sc.pump(), 1u);
  EXPECT_EQ(sc.isOpen(), 0);
  EXPECT_EQ(sc.hasDispatch(), 0);
  EXPECT_EQ(sc.pending(), 0u);
  sc.postEvent(0, 3);
  EXPECT_EQ(sc.pump(), 0u);
  EXPECT_EQ(receiver.messages.size(), 1u);
}

TEST_F(SimConnectSubstitute, ResetForgetsEverything) {
  uintptr_t handle = Open();
  ASSERT_EQ(sc.subscribe(handle, 0, "Sound"), 0);
  sc.failOpen(-1);
  EXPECT_EQ(sc.request(handle, 1, "Sim"), 0);
  sc.reset();
  EXPECT_EQ(sc.isOpen(), 0);
  EXPECT_EQ(sc.openCount(), 0u);
  EXPECT_EQ(sc.subscriptionCount(), 0u);
  EXPECT_EQ(sc.requestCount(), 0u);
  EXPECT_EQ(sc.pending(), 0u);
  simconnect_subst_open_call call{};
  EXPECT_EQ(sc.lastOpen(&call), 0);
  Open();  // the failure went too
  EXPECT_EQ(sc.isOpen(), 1);
}

}  // namespace
