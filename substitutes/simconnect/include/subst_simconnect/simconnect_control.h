// Control interface of the substitute SimConnect library, for tests and the substitute host: post
// messages, deliver them, make calls fail, and see what the client called.
//
// The library is loaded at run time (by path, or by the module inside its activation context), so
// these functions are reached through dlsym / GetProcAddress; the typedefs below name their forms.
// They use the C convention on every target. Messages are delivered only by
// simconnect_subst_pump, on the thread that calls it, through the dispatch callback the client
// handed to SimConnect_CallDispatch.
#pragma once

#include <cstdint>

#include "platform/abi.h"

extern "C" {

// The one connection's calls, as the client made them.
struct simconnect_subst_open_call {
  char clientName[512];   // cut to 511 characters
  uintptr_t window;
  uint32_t userMessage;
  uintptr_t eventHandle;
  uint32_t configIndex;
};

struct simconnect_subst_subscription {
  uint32_t eventId;
  char name[256];         // cut to 255 characters
  int32_t result;         // what the call returned
};

// Message kinds and results the library uses.
enum : uint32_t {
  kSimConnectSubstKindNull = 0,
  kSimConnectSubstKindException = 1,
  kSimConnectSubstKindOpen = 2,
  kSimConnectSubstKindQuit = 3,
  kSimConnectSubstKindEvent = 4,
};
inline constexpr uint32_t kSimConnectSubstVersion = 4;
inline constexpr uint32_t kSimConnectSubstUnknownGroup = 0xFFFFFFFFu;
inline constexpr int32_t kSimConnectSubstFail = static_cast<int32_t>(0x80004005u);    // E_FAIL
inline constexpr int32_t kSimConnectSubstBadHandle = static_cast<int32_t>(0x80070006u);  // E_HANDLE

// Everything back to the load-time state: no connection, no queue, no failures, no records.
KZO_SUBST_API void simconnect_subst_reset(void);

// Failures: result 0 clears. SimConnect_Open and SimConnect_CallDispatch return result (a
// negative HRESULT) instead of succeeding; the n-th SimConnect_SubscribeToSystemEvent call since
// the reset (counting from 1) returns result.
KZO_SUBST_API void simconnect_subst_fail_open(int32_t result);
KZO_SUBST_API void simconnect_subst_fail_dispatch(int32_t result);
KZO_SUBST_API void simconnect_subst_fail_subscription(uint32_t n, int32_t result);

// Messages. An event message: size, version, kind 4, group id (unknown group), event id, data.
KZO_SUBST_API void simconnect_subst_post_event(uint32_t eventId, uint32_t data);
// An event message for each subscription of the system event name (case ignored) still in place;
// returns the messages queued.
KZO_SUBST_API uint32_t simconnect_subst_post_system_event(const char* name, uint32_t data);
// A message of any kind: size, version, kind, then count words.
KZO_SUBST_API void simconnect_subst_post_message(uint32_t kind, const uint32_t* words, uint32_t count);
KZO_SUBST_API uint32_t simconnect_subst_pending(void);
// Delivers the queued messages in order while a connection with a dispatch callback is open;
// returns the messages delivered. Closing the connection drops the queue.
KZO_SUBST_API uint32_t simconnect_subst_pump(void);

// Records.
KZO_SUBST_API uint32_t simconnect_subst_open_count(void);
KZO_SUBST_API int simconnect_subst_last_open(simconnect_subst_open_call* out);  // 0 before any open
KZO_SUBST_API int simconnect_subst_is_open(void);
KZO_SUBST_API uint32_t simconnect_subst_close_count(void);  // calls of SimConnect_Close
KZO_SUBST_API uint32_t simconnect_subst_dispatch_count(void);
KZO_SUBST_API int simconnect_subst_has_dispatch(void);
KZO_SUBST_API uint32_t simconnect_subst_subscription_count(void);  // every call, failed ones too
KZO_SUBST_API int simconnect_subst_subscription_at(uint32_t index, simconnect_subst_subscription* out);
KZO_SUBST_API uint32_t simconnect_subst_unsubscribe_count(void);
KZO_SUBST_API uint32_t simconnect_subst_request_count(void);  // SimConnect_RequestSystemState calls

typedef void (*simconnect_subst_reset_fn)(void);
typedef void (*simconnect_subst_fail_fn)(int32_t result);
typedef void (*simconnect_subst_fail_subscription_fn)(uint32_t n, int32_t result);
typedef void (*simconnect_subst_post_event_fn)(uint32_t eventId, uint32_t data);
typedef uint32_t (*simconnect_subst_post_system_event_fn)(const char* name, uint32_t data);
typedef void (*simconnect_subst_post_message_fn)(uint32_t kind, const uint32_t* words, uint32_t count);
typedef uint32_t (*simconnect_subst_count_fn)(void);
typedef int (*simconnect_subst_flag_fn)(void);
typedef int (*simconnect_subst_last_open_fn)(simconnect_subst_open_call* out);
typedef int (*simconnect_subst_subscription_at_fn)(uint32_t index, simconnect_subst_subscription* out);
}
