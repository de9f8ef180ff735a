// cNamedVar: when a name is registered with the host, when it is only looked up.
#include "hostlink/named_var.h"

#include "hostlink/module_state.h"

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

// The rules of a binding, for both kinds: each takes the binding's id, value and name.
struct cBinding {
  int32_t& id;
  double& value;
  cPathText& name;
};

int32_t RegisterAs(cBinding b, const char* newName) {
  b.name.Set(newName);
  b.id = RegisterName(b.name.c_str());
  if (b.id == 0) b.id = Lookup(b.name.c_str());
  b.value = Get(b.id);
  return 0;
}

int32_t BindAs(cBinding b, const char* newName) {
  b.name.Set(newName);
  if (b.id <= 0) b.id = RegisterName(b.name.c_str());
  b.id = Lookup(b.name.c_str());
  return b.id;
}

int32_t ResolveAgain(cBinding b) {
  b.id = Lookup(b.name.c_str());
  return b.id;
}

double ReadFrom(cBinding b) {
  if (b.id <= 0) b.id = Lookup(b.name.c_str());
  b.value = Get(b.id);
  return b.value;
}

int32_t WriteTo(cBinding b, double v) {
  if (b.id <= 0) b.id = Lookup(b.name.c_str());
  Set(b.id, v);
  return 0;
}

}  // namespace

int32_t cNamedVar::Register(const char* newName) noexcept { return RegisterAs({id, value, name}, newName); }

int32_t cNamedVar::Bind(const char* newName) noexcept { return BindAs({id, value, name}, newName); }

int32_t cNamedVar::SetByName(const char* newName, double v) noexcept {
  name.Set(newName);
  if (id < 0) id = RegisterName(name.c_str());
  id = Lookup(name.c_str());
  Set(id, v);
  return 0;
}

int32_t cNamedVar::Resolve() noexcept { return ResolveAgain({id, value, name}); }

double cNamedVar::Read() noexcept { return ReadFrom({id, value, name}); }

int32_t cNamedVar::Write(double v) noexcept { return WriteTo({id, value, name}, v); }

int32_t cNamedVarRef::Register(const char* newName) noexcept { return RegisterAs({id, value, *name}, newName); }

int32_t cNamedVarRef::Bind(const char* newName) noexcept { return BindAs({id, value, *name}, newName); }

int32_t cNamedVarRef::Resolve() noexcept { return ResolveAgain({id, value, *name}); }

double cNamedVarRef::Read() noexcept { return ReadFrom({id, value, *name}); }

int32_t cNamedVarRef::Write(double v) noexcept { return WriteTo({id, value, *name}, v); }
