// The SimConnect link.
#include "simlink/simconnect_link.h"

#include "simlink/sim_state.h"

cSimConnectLink* simLink = nullptr;

bool cSimConnectLink::Load() noexcept { return false; }
void cSimConnectLink::Release() noexcept { delete this; }
int32_t StartSimLink() noexcept { return 0; }
void StopSimLink() noexcept {
  if (simLink != nullptr) simLink->Release();
  simLink = nullptr;
  simState.simLinkActive = 0;
}
void KZO_STDCALL OnSimEvent(const uint32_t*, uint32_t, void*) noexcept {}
