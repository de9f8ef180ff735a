// Checks the module's embedded manifest against the prefix's side-by-side assemblies through the
// module's own activation-context code: the three resource names the link tries, and which
// "SimConnect.dll" a bare-name load finds inside the context.
//
// usage: assembly_checks MODULE_PATH --expect installed|absent
#include <cstdio>
#include <cstring>
#include <string>

#include "check.h"
#include "kzo_facts.h"
#include "platform/activation.h"
#include "platform/errors.h"
#include "platform/modules.h"

namespace {

constexpr uint32_t kResourceNameNotFound = 1814;  // ERROR_RESOURCE_NAME_NOT_FOUND
constexpr uint32_t kSxsCannotMakeContext = 14001;  // ERROR_SXS_CANT_GEN_ACTCTX

struct cNamedCandidate {
  const char* name;
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::strcmp(argv[2], "--expect") != 0) {
    std::fprintf(stderr, "usage: %s MODULE_PATH --expect installed|absent\n", argv[0]);
    return 2;
  }
  const char* module = argv[1];
  bool installed = std::strcmp(argv[3], "installed") == 0;
  cChecks checks;

  // The two named candidates find no resource whatever is installed: the manifest is id 101.
  const cNamedCandidate named[] = {{"RT_MANIFEST"}, {"IDR_RT_MANIFEST1"}};
  for (const cNamedCandidate& c : named) {
    SetLastErrorCode(0);
    ActivationContext context = CreateModuleActivationContext(module, c.name, 0);
    uint32_t error = LastErrorCode();
    std::string name = std::string("resource name ") + c.name + " gives no context";
    checks.Expect(context == nullptr && error == kResourceNameNotFound, name.c_str(), "context %p, error %u", context,
                  error);
    if (context != nullptr) ReleaseContext(context);
  }

  SetLastErrorCode(0);
  ActivationContext context = CreateModuleActivationContext(module, nullptr, 101);
  uint32_t error = LastErrorCode();
  if (!installed) {
    checks.Expect(context == nullptr && error == kSxsCannotMakeContext,
                  "without the assembly the manifest gives no context", "context %p, error %u", context, error);
    LibraryHandle library = LoadLibraryByName("SimConnect.dll");
    checks.Expect(library == nullptr, "no SimConnect.dll outside a context");
    FreeLibraryHandle(library);
  } else if (checks.Expect(context != nullptr, "the manifest's dependency resolves to the installed assembly",
                           "error %u", error)) {
    uintptr_t cookie = 0;
    bool active = ActivateContext(context, cookie);
    checks.Expect(active, "the context activates");
    LibraryHandle library = LoadLibraryByName("SimConnect.dll");
    char path[260] = {};
    if (library != nullptr) ModuleFileName(library, path, sizeof path);
    checks.Expect(library != nullptr && Lower(path).find("\\winsxs\\" KZO_SIMCONNECT_ARCH "_" KZO_SIMCONNECT_NAME_LOWER "_") !=
                                            std::string::npos,
                  "SimConnect.dll loads from the assembly's folder", "loaded '%s'", path);
    if (active) DeactivateContext(cookie);
    ReleaseContext(context);
    FreeLibraryHandle(library);
  }
  return checks.Finish();
}
