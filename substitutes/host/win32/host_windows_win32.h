// Windows pieces both sides of the Windows substitute host share: loading module files, and the
// CBT hook that reads and answers the system's message boxes.
#pragma once

#include <string>

#include "../host_system.h"

namespace subst_host::sys {

// LoadLibrary by path; null with the system's error code in error on failure.
void* LoadLibraryFile(const char* path, std::string& error);

// Every system message box of this thread goes to sink and is answered with OK (after the hold,
// HoldMessageBoxes); a null sink removes the hook.
void HookSystemMessageBoxes(MessageBoxSink sink, void* context);

}  // namespace subst_host::sys
