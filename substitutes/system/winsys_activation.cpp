// Substitute module resources, side-by-side assemblies and activation contexts.
//
// As on Windows: a context is made from a manifest resource of a module file, found by integer id
// only (the module's manifest carries no name); a manifest that depends on an assembly needs an
// installed assembly of that name and public key token whose version has the same major and minor
// numbers and a build and revision at least as high. Activating a context makes its assembly's
// folder the first place a bare library name is looked for, until it is deactivated.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "subst_common/thread_lock.h"
#include "winsys/winsys_control.h"

namespace {

constexpr uint16_t kManifestType = 24;

struct cResource {
  std::string modulePath;
  uint16_t type;
  uint16_t id;
  std::string data;
};

struct cAssembly {
  std::string name;
  std::string version;
  std::string publicKeyToken;
  std::string folder;
};

struct cContext {
  std::string folder;  // empty: the manifest names no dependent assembly
};

struct cFrame {
  uintptr_t cookie;
  std::string folder;
};

struct cActivation {
  subst::cRecursiveLock lock;
  std::vector<cResource> resources;
  std::vector<cAssembly> assemblies;
  std::set<cContext*> contexts;
  uintptr_t nextCookie = 1;
};

cActivation& Activation() {
  static cActivation activation;
  return activation;
}

// Activation stacks are per thread, as on Windows.
thread_local std::vector<cFrame> activeFrames;

bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// "A.B.C.D" into four numbers; false unless there are exactly four.
bool ParseVersion(const std::string& text, std::array<unsigned long, 4>& parts) {
  unsigned long a, b, c, d;
  char tail;
  if (std::sscanf(text.c_str(), "%lu.%lu.%lu.%lu%c", &a, &b, &c, &d, &tail) != 4) return false;
  parts = {a, b, c, d};
  return true;
}

// The installed version serves the requested one: same major and minor, build.revision not lower.
bool VersionServes(const std::string& installed, const std::string& requested) {
  std::array<unsigned long, 4> have{}, want{};
  if (!ParseVersion(installed, have) || !ParseVersion(requested, want)) return false;
  if (have[0] != want[0] || have[1] != want[1]) return false;
  return have[2] != want[2] ? have[2] > want[2] : have[3] >= want[3];
}

// The value of attribute key inside one tag (the text between "<" and ">"); empty when absent.
std::string Attribute(const std::string& tag, const std::string& key) {
  size_t pos = 0;
  while (pos < tag.size()) {
    while (pos < tag.size() && std::isspace(static_cast<unsigned char>(tag[pos]))) ++pos;
    size_t nameStart = pos;
    while (pos < tag.size() && tag[pos] != '=' && !std::isspace(static_cast<unsigned char>(tag[pos]))) ++pos;
    std::string name = tag.substr(nameStart, pos - nameStart);
    while (pos < tag.size() && std::isspace(static_cast<unsigned char>(tag[pos]))) ++pos;
    if (pos >= tag.size() || tag[pos] != '=') {
      if (pos == nameStart) ++pos;
      continue;
    }
    ++pos;
    while (pos < tag.size() && std::isspace(static_cast<unsigned char>(tag[pos]))) ++pos;
    if (pos >= tag.size() || (tag[pos] != '"' && tag[pos] != '\'')) continue;
    char quote = tag[pos++];
    size_t end = tag.find(quote, pos);
    if (end == std::string::npos) return {};
    if (name == key) return tag.substr(pos, end - pos);
    pos = end + 1;
  }
  return {};
}

struct cDependency {
  bool present = false;
  std::string name;
  std::string version;
  std::string publicKeyToken;
};

// The identity of the manifest's dependent assembly, if it names one.
cDependency DependentIdentity(const std::string& manifest) {
  cDependency dep;
  size_t block = manifest.find("<dependentAssembly");
  if (block == std::string::npos) return dep;
  size_t start = manifest.find("<assemblyIdentity", block);
  if (start == std::string::npos) return dep;
  size_t end = manifest.find('>', start);
  if (end == std::string::npos) return dep;
  std::string tag = manifest.substr(start + 17, end - (start + 17));
  dep.present = true;
  dep.name = Attribute(tag, "name");
  dep.version = Attribute(tag, "version");
  dep.publicKeyToken = Attribute(tag, "publicKeyToken");
  return dep;
}

}  // namespace

extern "C" {

void winsys_register_resource(const char* modulePath, uint16_t type, uint16_t id, const void* data, size_t size) {
  if (modulePath == nullptr || (data == nullptr && size != 0)) return;
  cActivation& a = Activation();
  std::lock_guard guard(a.lock);
  std::string bytes(static_cast<const char*>(data), size);
  for (cResource& r : a.resources) {
    if (r.modulePath == modulePath && r.type == type && r.id == id) {
      r.data = bytes;
      return;
    }
  }
  a.resources.push_back({modulePath, type, id, bytes});
}

void winsys_unregister_resources(const char* modulePath) {
  if (modulePath == nullptr) return;
  cActivation& a = Activation();
  std::lock_guard guard(a.lock);
  std::erase_if(a.resources, [&](const cResource& r) { return r.modulePath == modulePath; });
}

void* winsys_create_actctx(const char* modulePath, const char* resourceName, uint16_t resourceId) {
  // The module's manifest is stored under an integer id: a resource name finds nothing.
  if (modulePath == nullptr || resourceName != nullptr) return nullptr;
  cActivation& a = Activation();
  std::lock_guard guard(a.lock);
  const cResource* manifest = nullptr;
  for (const cResource& r : a.resources) {
    if (r.modulePath == modulePath && r.type == kManifestType && r.id == resourceId) manifest = &r;
  }
  if (manifest == nullptr) return nullptr;
  cDependency dep = DependentIdentity(manifest->data);
  auto* context = new cContext;
  if (dep.present) {
    const cAssembly* best = nullptr;
    for (const cAssembly& as : a.assemblies) {
      if (!SameText(as.name, dep.name) || !SameText(as.publicKeyToken, dep.publicKeyToken)) continue;
      if (!VersionServes(as.version, dep.version)) continue;
      if (best == nullptr || VersionServes(as.version, best->version)) best = &as;
    }
    if (best == nullptr) {
      delete context;
      return nullptr;
    }
    context->folder = best->folder;
  }
  a.contexts.insert(context);
  return context;
}

int winsys_activate_actctx(void* context, uintptr_t* cookie) {
  cActivation& a = Activation();
  std::lock_guard guard(a.lock);
  auto it = a.contexts.find(static_cast<cContext*>(context));
  if (it == a.contexts.end() || cookie == nullptr) return 0;
  uintptr_t value = a.nextCookie++;
  activeFrames.push_back({value, (*it)->folder});
  *cookie = value;
  return 1;
}

void winsys_deactivate_actctx(uintptr_t cookie) {
  // The frame of the cookie and any left above it go; an unknown cookie changes nothing.
  for (size_t i = activeFrames.size(); i-- > 0;) {
    if (activeFrames[i].cookie == cookie) {
      activeFrames.resize(i);
      return;
    }
  }
}

void winsys_release_actctx(void* context) {
  cActivation& a = Activation();
  std::lock_guard guard(a.lock);
  auto it = a.contexts.find(static_cast<cContext*>(context));
  if (it == a.contexts.end()) return;
  delete *it;
  a.contexts.erase(it);
}

const char* winsys_active_assembly_folder(void) {
  // The innermost frame decides, as the innermost context does on Windows.
  if (activeFrames.empty() || activeFrames.back().folder.empty()) return nullptr;
  return activeFrames.back().folder.c_str();
}

void winsys_install_assembly(const char* name, const char* version, const char* publicKeyToken, const char* folder) {
  if (name == nullptr || version == nullptr || publicKeyToken == nullptr || folder == nullptr) return;
  cActivation& a = Activation();
  std::lock_guard guard(a.lock);
  a.assemblies.push_back({name, version, publicKeyToken, folder});
}

void winsys_clear_assemblies(void) {
  cActivation& a = Activation();
  std::lock_guard guard(a.lock);
  a.assemblies.clear();
}

uint32_t winsys_actctx_count(void) {
  cActivation& a = Activation();
  std::lock_guard guard(a.lock);
  return static_cast<uint32_t>(a.contexts.size());
}

uint32_t winsys_active_actctx_depth(void) { return static_cast<uint32_t>(activeFrames.size()); }

// Assemblies, contexts and the calling thread's activations go; the resources stay, as they belong
// to modules that are still loaded (each module removes its own when it is unloaded).
void winsys_reset_activation(void) {
  cActivation& a = Activation();
  {
    std::lock_guard guard(a.lock);
    a.assemblies.clear();
    for (cContext* c : a.contexts) delete c;
    a.contexts.clear();
  }
  activeFrames.clear();
}
}
