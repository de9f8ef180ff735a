// Test access to a substitute SimConnect library loaded by path: its control interface and its
// SimConnect entry points, looked up by name as a client does.
#pragma once

#include <dlfcn.h>

#include <string>

#include "subst_simconnect/simconnect_control.h"

struct cSimConnectDriver {
  using DispatchFn = void (*)(const uint32_t* message, uint32_t size, void* context);
  using OpenFn = int32_t (*)(uintptr_t*, const char*, void*, uint32_t, void*, uint32_t);
  using CloseFn = int32_t (*)(uintptr_t);
  using SubscribeFn = int32_t (*)(uintptr_t, uint32_t, const char*);
  using UnsubscribeFn = int32_t (*)(uintptr_t, uint32_t);
  using CallDispatchFn = int32_t (*)(uintptr_t, DispatchFn, void*);
  using RequestFn = int32_t (*)(uintptr_t, uint32_t, const char*);

  void* library = nullptr;
  std::string path;

  simconnect_subst_reset_fn reset = nullptr;
  simconnect_subst_fail_fn failOpen = nullptr;
  simconnect_subst_fail_fn failDispatch = nullptr;
  simconnect_subst_fail_subscription_fn failSubscription = nullptr;
  simconnect_subst_post_event_fn postEvent = nullptr;
  simconnect_subst_post_system_event_fn postSystemEvent = nullptr;
  simconnect_subst_post_message_fn postMessage = nullptr;
  simconnect_subst_count_fn pending = nullptr;
  simconnect_subst_count_fn pump = nullptr;
  simconnect_subst_count_fn openCount = nullptr;
  simconnect_subst_last_open_fn lastOpen = nullptr;
  simconnect_subst_flag_fn isOpen = nullptr;
  simconnect_subst_count_fn closeCount = nullptr;
  simconnect_subst_count_fn dispatchCount = nullptr;
  simconnect_subst_flag_fn hasDispatch = nullptr;
  simconnect_subst_count_fn subscriptionCount = nullptr;
  simconnect_subst_subscription_at_fn subscriptionAt = nullptr;
  simconnect_subst_count_fn unsubscribeCount = nullptr;
  simconnect_subst_count_fn requestCount = nullptr;

  OpenFn open = nullptr;  // null in the variant without the export
  CloseFn close = nullptr;
  SubscribeFn subscribe = nullptr;
  UnsubscribeFn unsubscribe = nullptr;
  CallDispatchFn callDispatch = nullptr;
  RequestFn request = nullptr;

  explicit cSimConnectDriver(const std::string& folder) : path(folder + "/SimConnect.dll") {
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    Bind(reset, "simconnect_subst_reset");
    Bind(failOpen, "simconnect_subst_fail_open");
    Bind(failDispatch, "simconnect_subst_fail_dispatch");
    Bind(failSubscription, "simconnect_subst_fail_subscription");
    Bind(postEvent, "simconnect_subst_post_event");
    Bind(postSystemEvent, "simconnect_subst_post_system_event");
    Bind(postMessage, "simconnect_subst_post_message");
    Bind(pending, "simconnect_subst_pending");
    Bind(pump, "simconnect_subst_pump");
    Bind(openCount, "simconnect_subst_open_count");
    Bind(lastOpen, "simconnect_subst_last_open");
    Bind(isOpen, "simconnect_subst_is_open");
    Bind(closeCount, "simconnect_subst_close_count");
    Bind(dispatchCount, "simconnect_subst_dispatch_count");
    Bind(hasDispatch, "simconnect_subst_has_dispatch");
    Bind(subscriptionCount, "simconnect_subst_subscription_count");
    Bind(subscriptionAt, "simconnect_subst_subscription_at");
    Bind(unsubscribeCount, "simconnect_subst_unsubscribe_count");
    Bind(requestCount, "simconnect_subst_request_count");
    Bind(open, "SimConnect_Open");
    Bind(close, "SimConnect_Close");
    Bind(subscribe, "SimConnect_SubscribeToSystemEvent");
    Bind(unsubscribe, "SimConnect_UnsubscribeFromSystemEvent");
    Bind(callDispatch, "SimConnect_CallDispatch");
    Bind(request, "SimConnect_RequestSystemState");
    if (reset != nullptr) reset();
  }
  ~cSimConnectDriver() {
    if (reset != nullptr) reset();
    if (library != nullptr) dlclose(library);
  }
  cSimConnectDriver(const cSimConnectDriver&) = delete;
  cSimConnectDriver& operator=(const cSimConnectDriver&) = delete;

  bool Ready() const { return library != nullptr && reset != nullptr && pump != nullptr; }

  simconnect_subst_subscription Subscription(uint32_t index) const {
    simconnect_subst_subscription s{};
    if (subscriptionAt == nullptr || subscriptionAt(index, &s) == 0) s.eventId = 0xFFFFFFFFu;
    return s;
  }

 private:
  template <typename Fn>
  void Bind(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dlsym(library, name));
  }
};
