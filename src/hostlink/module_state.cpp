// The module-wide records of hostlink/module_state.h, and the import table the host fills.
#include "hostlink/module_state.h"

#include "platform/dialogs.h"

// Constant-initialised: the loader's entry of the module sets the instance handle before any
// dynamic initialiser runs, and a dynamic initialiser must not reset it afterwards.
constinit cFrameState frame;
cStateVars stateVars;
cHostVersionState hostVersion;
cSimState simState;

extern "C" {
KZO_MODULE_EXPORT cModuleImportTable ImportTable = {{{kImportPanelsId, nullptr}, {0, nullptr}}};
}

void ShowModuleWarning(const char* text) noexcept { ShowMessageBox(text, frame.modulePath.c_str(), eBoxIcon::Warning); }
