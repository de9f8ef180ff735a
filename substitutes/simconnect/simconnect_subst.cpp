// The substitute SimConnect library: one in-process connection, system-event subscriptions and a
// message queue delivered through the client's dispatch callback from the host's pump.
//
// The SimConnect entry points use stdcall on 32-bit Windows and are exported without decoration.
// Everything runs on the host's thread; nothing is locked.
#include <cctype>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "subst_simconnect/simconnect_control.h"

namespace {

using DispatchFn = void(KZO_STDCALL*)(const uint32_t* message, uint32_t size, void* context);

constexpr uintptr_t kFirstHandle = 0x5C000001u;

struct cSubscriptionRecord {
  uint32_t eventId;
  std::string name;
  int32_t result;
};

struct cState {
  int32_t openFailure = 0;
  int32_t dispatchFailure = 0;
  uint32_t failingSubscription = 0;
  int32_t subscriptionFailure = 0;

  bool open = false;
  uintptr_t handle = 0;
  uintptr_t nextHandle = kFirstHandle;
  DispatchFn dispatch = nullptr;
  void* dispatchContext = nullptr;
  std::vector<cSubscriptionRecord> live;  // subscriptions in place on the open connection

  uint32_t openCount = 0;
  bool haveOpen = false;
  simconnect_subst_open_call lastOpen{};
  uint32_t closeCount = 0;
  uint32_t dispatchCount = 0;
  std::vector<cSubscriptionRecord> subscriptionCalls;
  uint32_t unsubscribeCount = 0;
  uint32_t requestCount = 0;
  std::deque<std::vector<uint32_t>> queue;
};

cState& State() {
  static cState state;
  return state;
}

bool SameName(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

void CopyCut(char* out, size_t size, const char* text) {
  size_t n = text != nullptr ? strnlen(text, size - 1) : 0;
  if (n > 0) std::memcpy(out, text, n);
  out[n] = '\0';
}

bool ValidHandle(uintptr_t handle) { return State().open && handle == State().handle; }

void Queue(uint32_t kind, const uint32_t* words, uint32_t count) {
  std::vector<uint32_t> message = {0, kSimConnectSubstVersion, kind};
  for (uint32_t i = 0; i < count; ++i) message.push_back(words[i]);
  message[0] = static_cast<uint32_t>(message.size() * sizeof(uint32_t));
  State().queue.push_back(std::move(message));
}

void QueueEvent(uint32_t eventId, uint32_t data) {
  const uint32_t words[] = {kSimConnectSubstUnknownGroup, eventId, data};
  Queue(kSimConnectSubstKindEvent, words, 3);
}

}  // namespace

extern "C" {

// --- The library as a client sees it --------------------------------------------------------

#if !defined(KZO_SIMCONNECT_SUBST_NO_OPEN)
// One connection at a time: a second open while one is in place fails.
KZO_SUBST_API int32_t KZO_STDCALL SimConnect_Open(uintptr_t* handle, const char* name, void* window,
                                                  uint32_t userMessage, void* eventHandle, uint32_t configIndex) {
  cState& s = State();
  ++s.openCount;
  s.haveOpen = true;
  CopyCut(s.lastOpen.clientName, sizeof s.lastOpen.clientName, name);
  s.lastOpen.window = reinterpret_cast<uintptr_t>(window);
  s.lastOpen.userMessage = userMessage;
  s.lastOpen.eventHandle = reinterpret_cast<uintptr_t>(eventHandle);
  s.lastOpen.configIndex = configIndex;
  if (handle == nullptr) return kSimConnectSubstFail;
  if (s.openFailure != 0) return s.openFailure;
  if (s.open) return kSimConnectSubstFail;
  s.open = true;
  s.handle = s.nextHandle++;
  *handle = s.handle;
  const uint32_t words[] = {0, 0, 0, 0};  // application name, version and build, left empty
  Queue(kSimConnectSubstKindOpen, words, 4);
  return 0;
}
#endif

KZO_SUBST_API int32_t KZO_STDCALL SimConnect_Close(uintptr_t handle) {
  cState& s = State();
  ++s.closeCount;
  if (!ValidHandle(handle)) return kSimConnectSubstBadHandle;
  s.open = false;
  s.handle = 0;
  s.dispatch = nullptr;
  s.dispatchContext = nullptr;
  s.live.clear();
  s.queue.clear();
  return 0;
}

KZO_SUBST_API int32_t KZO_STDCALL SimConnect_SubscribeToSystemEvent(uintptr_t handle, uint32_t eventId,
                                                                    const char* name) {
  cState& s = State();
  int32_t result = 0;
  if (!ValidHandle(handle)) {
    result = kSimConnectSubstBadHandle;
  } else if (name == nullptr) {
    result = kSimConnectSubstFail;
  } else if (s.failingSubscription != 0 && s.subscriptionCalls.size() + 1 == s.failingSubscription) {
    result = s.subscriptionFailure;
  }
  std::string text = name != nullptr ? name : "";
  s.subscriptionCalls.push_back({eventId, text, result});
  if (result == 0) s.live.push_back({eventId, text, 0});
  return result;
}

KZO_SUBST_API int32_t KZO_STDCALL SimConnect_UnsubscribeFromSystemEvent(uintptr_t handle, uint32_t eventId) {
  cState& s = State();
  ++s.unsubscribeCount;
  if (!ValidHandle(handle)) return kSimConnectSubstBadHandle;
  std::erase_if(s.live, [&](const cSubscriptionRecord& r) { return r.eventId == eventId; });
  return 0;
}

KZO_SUBST_API int32_t KZO_STDCALL SimConnect_CallDispatch(uintptr_t handle, DispatchFn dispatch, void* context) {
  cState& s = State();
  ++s.dispatchCount;
  if (!ValidHandle(handle)) return kSimConnectSubstBadHandle;
  if (s.dispatchFailure != 0) return s.dispatchFailure;
  if (dispatch == nullptr) return kSimConnectSubstFail;
  // An in-process client hands its callback over once; messages reach it from the pump.
  s.dispatch = dispatch;
  s.dispatchContext = context;
  return 0;
}

KZO_SUBST_API int32_t KZO_STDCALL SimConnect_RequestSystemState(uintptr_t handle, uint32_t, const char*) {
  cState& s = State();
  ++s.requestCount;
  return ValidHandle(handle) ? 0 : kSimConnectSubstBadHandle;
}

// --- Control interface ------------------------------------------------------------------------

void simconnect_subst_reset(void) { State() = cState{}; }

void simconnect_subst_fail_open(int32_t result) { State().openFailure = result; }
void simconnect_subst_fail_dispatch(int32_t result) { State().dispatchFailure = result; }
void simconnect_subst_fail_subscription(uint32_t n, int32_t result) {
  State().failingSubscription = result != 0 ? n : 0;
  State().subscriptionFailure = result;
}

void simconnect_subst_post_event(uint32_t eventId, uint32_t data) { QueueEvent(eventId, data); }

uint32_t simconnect_subst_post_system_event(const char* name, uint32_t data) {
  if (name == nullptr) return 0;
  std::vector<uint32_t> ids;
  for (const cSubscriptionRecord& r : State().live) {
    if (SameName(r.name, name)) ids.push_back(r.eventId);
  }
  for (uint32_t id : ids) QueueEvent(id, data);
  return static_cast<uint32_t>(ids.size());
}

void simconnect_subst_post_message(uint32_t kind, const uint32_t* words, uint32_t count) {
  Queue(kind, words, words != nullptr ? count : 0);
}

uint32_t simconnect_subst_pending(void) { return static_cast<uint32_t>(State().queue.size()); }

uint32_t simconnect_subst_pump(void) {
  cState& s = State();
  uint32_t delivered = 0;
  // The callback may close the connection or post more messages; look again before each one.
  while (s.open && s.dispatch != nullptr && !s.queue.empty()) {
    std::vector<uint32_t> message = std::move(s.queue.front());
    s.queue.pop_front();
    s.dispatch(message.data(), static_cast<uint32_t>(message.size() * sizeof(uint32_t)), s.dispatchContext);
    ++delivered;
  }
  return delivered;
}

uint32_t simconnect_subst_open_count(void) { return State().openCount; }

int simconnect_subst_last_open(simconnect_subst_open_call* out) {
  if (out == nullptr || !State().haveOpen) return 0;
  *out = State().lastOpen;
  return 1;
}

int simconnect_subst_is_open(void) { return State().open ? 1 : 0; }
uint32_t simconnect_subst_close_count(void) { return State().closeCount; }
uint32_t simconnect_subst_dispatch_count(void) { return State().dispatchCount; }
int simconnect_subst_has_dispatch(void) { return State().dispatch != nullptr ? 1 : 0; }
uint32_t simconnect_subst_subscription_count(void) { return static_cast<uint32_t>(State().subscriptionCalls.size()); }

int simconnect_subst_subscription_at(uint32_t index, simconnect_subst_subscription* out) {
  const cState& s = State();
  if (out == nullptr || index >= s.subscriptionCalls.size()) return 0;
  const cSubscriptionRecord& r = s.subscriptionCalls[index];
  out->eventId = r.eventId;
  CopyCut(out->name, sizeof out->name, r.name.c_str());
  out->result = r.result;
  return 1;
}

uint32_t simconnect_subst_unsubscribe_count(void) { return State().unsubscribeCount; }
uint32_t simconnect_subst_request_count(void) { return State().requestCount; }
}
