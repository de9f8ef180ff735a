// Shared pieces of the simulator-link tests that run the built module in the substitute host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/key_events.h"
#include "subst_host/host.h"

namespace simlink_host {

constexpr const char* kModule = KZO_MODULE_FILE;

// The key events the module sent, in order.
inline std::vector<uint32_t> ModuleKeys(const subst_host::cSubstHost& host) {
  std::vector<uint32_t> keys;
  for (const auto& k : host.KeyEvents()) {
    if (k.sender == subst_host::eSource::Module) keys.push_back(k.keyEvent);
  }
  return keys;
}

// A control function of a library the host preloaded.
template <typename Fn>
Fn Symbol(const subst_host::cSubstHost& host, size_t library, const char* name) {
  return reinterpret_cast<Fn>(host.PreloadedSymbol(library, name));
}

}  // namespace simlink_host
