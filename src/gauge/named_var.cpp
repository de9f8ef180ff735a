// cNamedVar: when a name is registered with the host, when it is only looked up.
#include "gauge/named_var.h"

#include "gauge/module_state.h"

namespace {

// A module without a host table (never filled by a host) treats every variable as unresolved.
int32_t Lookup(const char* name) {
  auto lookup = HostEntry(&cHostFunctionTable::HostLookupNamedVar);
  return lookup != nullptr ? lookup(name) : 0;
}

int32_t RegisterName(const char* name) {
  auto registerName = HostEntry(&cHostFunctionTable::HostRegisterNamedVar);
  return registerName != nullptr ? registerName(name) : 0;
}

double Get(int32_t id) {
  auto get = HostEntry(&cHostFunctionTable::HostGetNamedVar);
  return get != nullptr ? get(id) : 0.0;
}

void Set(int32_t id, double v) {
  if (auto set = HostEntry(&cHostFunctionTable::HostSetNamedVar)) set(id, v);
}

}  // namespace

int32_t cNamedVar::Register(const char* newName) noexcept {
  name.Set(newName);
  id = RegisterName(name.c_str());
  if (id == 0) id = Lookup(name.c_str());
  value = Get(id);
  return 0;
}

int32_t cNamedVar::Bind(const char* newName) noexcept {
  name.Set(newName);
  if (id <= 0) id = RegisterName(name.c_str());
  id = Lookup(name.c_str());
  return id;
}

int32_t cNamedVar::SetByName(const char* newName, double v) noexcept {
  name.Set(newName);
  if (id < 0) id = RegisterName(name.c_str());
  id = Lookup(name.c_str());
  Set(id, v);
  return 0;
}

int32_t cNamedVar::Resolve() noexcept {
  id = Lookup(name.c_str());
  return id;
}

double cNamedVar::Read() noexcept {
  if (id <= 0) id = Lookup(name.c_str());
  value = Get(id);
  return value;
}

int32_t cNamedVar::Write(double v) noexcept {
  if (id <= 0) id = Lookup(name.c_str());
  Set(id, v);
  return 0;
}
