// The SimConnect link: library loaded inside the module's activation context, system events.
#pragma once

#include <cstdint>

#include "hostlink/module_state.h"
#include "platform/abi.h"
#include "platform/modules.h"

// SimConnect entry points and the dispatch callback: stdcall on 32-bit Windows.
using SimConnectDispatchFn = void(KZO_STDCALL*)(const uint32_t* message, uint32_t size, void* context);
using SimConnectOpenFn = int32_t(KZO_STDCALL*)(uintptr_t* handle, const char* name, void* window, uint32_t userMessage,
                                               void* eventHandle, uint32_t configIndex);
using SimConnectCloseFn = int32_t(KZO_STDCALL*)(uintptr_t handle);
using SimConnectSubscribeFn = int32_t(KZO_STDCALL*)(uintptr_t handle, uint32_t eventId, const char* name);
using SimConnectUnsubscribeFn = int32_t(KZO_STDCALL*)(uintptr_t handle, uint32_t eventId);
using SimConnectCallDispatchFn = int32_t(KZO_STDCALL*)(uintptr_t handle, SimConnectDispatchFn dispatch, void* context);
using SimConnectRequestSystemStateFn = int32_t(KZO_STDCALL*)(uintptr_t handle, uint32_t requestId, const char* state);

enum : uint32_t { SimEventSound = 0, SimEventPause = 1, SimEventView = 2, SimEventSimStart = 4, SimEventSimStop = 5 };
inline constexpr uint32_t kSimConnectMessageEvent = 4;

class cSimConnectLink {
 public:
  uintptr_t handle = 0;
  int32_t connected = 0;
  LibraryHandle library = nullptr;
  SimConnectOpenFn fnOpen = nullptr;
  SimConnectCloseFn fnClose = nullptr;
  SimConnectSubscribeFn fnSubscribeToSystemEvent = nullptr;
  SimConnectUnsubscribeFn fnUnsubscribeFromSystemEvent = nullptr;
  SimConnectCallDispatchFn fnCallDispatch = nullptr;
  SimConnectRequestSystemStateFn fnRequestSystemState = nullptr;
  // Where the events' mute requests go, at once: a dispatch callback has no caller to return them
  // to, and a later event reads the mute state an earlier one left.
  MuteRequestHandler onMuteRequest = nullptr;

  bool Load() noexcept;
  void Release() noexcept;  // closes, frees and destroys the record
};
extern cSimConnectLink* simLink;

int32_t StartSimLink(MuteRequestHandler onMuteRequest) noexcept;
void StopSimLink() noexcept;
// The simulator link's part of the module deinit: the key-event handler removed, the link
// stopped, the host's version data freed and its texts (executable path, system error text)
// emptied.
void ShutdownSimLink() noexcept;
void KZO_STDCALL OnSimEvent(const uint32_t* message, uint32_t size, void* context) noexcept;
