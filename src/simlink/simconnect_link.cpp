// The SimConnect link: the library loaded inside the module's activation context, the system
// events subscribed, and the dispatch callback that turns them into simulator state.
#include "simlink/simconnect_link.h"

#include <new>

#include "common/fixed_text.h"
#include "config/sound_slot_table.h"
#include "hostlink/module_state.h"
#include "platform/activation.h"
#include "platform/dialogs.h"
#include "simlink/host_version.h"
#include "simlink/sim_state.h"

cSimConnectLink* simLink = nullptr;

namespace {

// The manifest is stored under the integer id; the two names are tried first and find nothing.
struct cManifestCandidate {
  const char* name;
  uint16_t id;
};
constexpr cManifestCandidate kManifestCandidates[] = {{"RT_MANIFEST", 0}, {"IDR_RT_MANIFEST1", 0}, {nullptr, 101}};

struct cSubscription {
  uint32_t eventId;
  const char* name;
};
constexpr cSubscription kSubscriptions[] = {{SimEventPause, "Pause"},
                                            {SimEventSound, "Sound"},
                                            {SimEventView, "View"},
                                            {SimEventSimStart, "SimStart"},
                                            {SimEventSimStop, "SimStop"}};

constexpr uint32_t kDefaultConfigIndex = 0xFFFFFFFFu;  // -1: the default configuration
constexpr const char* kViewCaption = "kzo_fsx_xml_sound";

// Message fields read by the callback (32-bit words): kind, then for events the id and data.
constexpr uint32_t kKindWord = 2;
constexpr uint32_t kEventIdWord = 4;
constexpr uint32_t kEventDataWord = 5;

template <typename Fn>
Fn EntryPoint(LibraryHandle library, const char* name) noexcept {
  return reinterpret_cast<Fn>(LibrarySymbol(library, name));
}

// Loads the library (inside the active context) and opens the connection under the module's path.
void LoadAndOpen(cSimConnectLink& link, const char* modulePath) noexcept {
  LibraryHandle library = LoadLibraryByName("SimConnect.dll");
  if (library == nullptr) return;
  if (link.library != nullptr) FreeLibraryHandle(link.library);  // an earlier candidate's load
  link.library = library;
  link.fnOpen = EntryPoint<SimConnectOpenFn>(library, "SimConnect_Open");
  link.fnClose = EntryPoint<SimConnectCloseFn>(library, "SimConnect_Close");
  link.fnSubscribeToSystemEvent = EntryPoint<SimConnectSubscribeFn>(library, "SimConnect_SubscribeToSystemEvent");
  link.fnUnsubscribeFromSystemEvent =
      EntryPoint<SimConnectUnsubscribeFn>(library, "SimConnect_UnsubscribeFromSystemEvent");
  link.fnCallDispatch = EntryPoint<SimConnectCallDispatchFn>(library, "SimConnect_CallDispatch");
  link.fnRequestSystemState = EntryPoint<SimConnectRequestSystemStateFn>(library, "SimConnect_RequestSystemState");
  if (link.fnOpen == nullptr) {
    link.connected = 0;
    return;
  }
  int32_t result = link.fnOpen(&link.handle, modulePath, nullptr, 0, nullptr, kDefaultConfigIndex);
  link.connected = result >= 0 ? 1 : 0;
}

// Dispatch callback handed over once, then every subscription; 1 when all are in place.
int32_t Subscribe(cSimConnectLink& link) noexcept {
  if (link.fnCallDispatch == nullptr) return 0;
  if (link.fnCallDispatch(link.handle, OnSimEvent, nullptr) < 0) return 0;
  for (const cSubscription& s : kSubscriptions) {
    if (link.fnSubscribeToSystemEvent == nullptr) return 0;
    if (link.fnSubscribeToSystemEvent(link.handle, s.eventId, s.name) < 0) return 0;
  }
  return 1;
}

void RequestMute(eMuteRequest request) noexcept {
  if (simLink != nullptr && simLink->onMuteRequest != nullptr) simLink->onMuteRequest(request);
}

void ShowViewStatus(uint32_t data) noexcept {
  // The whole 32-bit value as a signed number: up to 11 characters.
  cFixedText<32> text;
  text.Format("View Status: %d", static_cast<int32_t>(data));
  ShowMessageBox(text.c_str(), kViewCaption, eBoxIcon::Warning);
}

}  // namespace

bool cSimConnectLink::Load() noexcept {
  if (connected == 1) return true;
  if (frame.moduleInstance == nullptr) return false;
  cPathText modulePath;
  ModuleFileName(frame.moduleInstance, modulePath.Buffer(), static_cast<uint32_t>(cPathText::Size()));
  for (const cManifestCandidate& candidate : kManifestCandidates) {
    if (connected == 1) break;
    ActivationContext context = CreateModuleActivationContext(modulePath.c_str(), candidate.name, candidate.id);
    if (context == nullptr) continue;
    uintptr_t cookie = 0;
    if (!ActivateContext(context, cookie)) {
      ReleaseContext(context);
      continue;
    }
    LoadAndOpen(*this, modulePath.c_str());
    DeactivateContext(cookie);
    ReleaseContext(context);
  }
  return connected == 1;
}

// Closing the connection ends every subscription, so none is taken back one by one. A link whose
// open failed still gives its library back.
void cSimConnectLink::Release() noexcept {
  if (connected == 1 && fnClose != nullptr) fnClose(handle);
  handle = 0;
  connected = 0;
  if (library != nullptr) FreeLibraryHandle(library);
  library = nullptr;
  fnOpen = nullptr;
  fnClose = nullptr;
  fnSubscribeToSystemEvent = nullptr;
  fnUnsubscribeFromSystemEvent = nullptr;
  fnCallDispatch = nullptr;
  fnRequestSystemState = nullptr;
  delete this;
}

int32_t StartSimLink(MuteRequestHandler onMuteRequest) noexcept {
  // Called only while no link is up; a record left in place would be replaced, so release it.
  if (simLink != nullptr) simLink->Release();
  simLink = new (std::nothrow) cSimConnectLink{};
  if (simLink == nullptr) return 0;
  simLink->onMuteRequest = onMuteRequest;
  int32_t up = simLink->Load() ? Subscribe(*simLink) : 0;
  if (up == 0) {
    // A link that failed at any stage is closed and freed at once rather than left open.
    simLink->Release();
    simLink = nullptr;
  }
  return up;
}

void StopSimLink() noexcept {
  if (simLink != nullptr) simLink->Release();
  simLink = nullptr;
  simState.simLinkActive = 0;
}

void KZO_STDCALL OnSimEvent(const uint32_t* message, uint32_t size, void*) noexcept {
  // Only the fields a message of its size holds are read.
  if (message == nullptr || size < (kKindWord + 1) * sizeof(uint32_t)) return;
  if (message[kKindWord] != kSimConnectMessageEvent) return;
  if (size < (kEventDataWord + 1) * sizeof(uint32_t)) return;
  uint32_t data = message[kEventDataWord];
  switch (message[kEventIdWord]) {
    case SimEventSound:
      simState.simSoundOn = static_cast<int32_t>(data & 1);
      break;
    case SimEventPause:
      simState.simPaused = static_cast<int32_t>(data);
      break;
    case SimEventView:
      stateVars.viewSystemStatus.Resolve();
      stateVars.viewSystemStatus.Write(static_cast<double>(data));
      if (stateVars.viewSystemMessages.Read() > 0.0) ShowViewStatus(data);
      break;
    case SimEventSimStart:
      if (slotTable.slots != nullptr && simState.mutedState != 0 && simState.silenceWanted == 0 &&
          simState.userMuted == 0) {
        RequestMute(eMuteRequest::Unmute);
      }
      break;
    case SimEventSimStop:
      RequestMute(eMuteRequest::Mute);
      break;
    default:
      break;
  }
}

void ShutdownSimLink() noexcept {
  StopKeyEvents();
  if (simState.simLinkActive == 1) StopSimLink();
  ReleaseVersionData();
  hostVersion.hostExecutablePath.Clear();
  hostVersion.systemErrorText.Clear();
}
