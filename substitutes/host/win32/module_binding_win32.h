// The Windows bench's bindings: the module's imports of the Windows services the bench plays
// (thread timers, host clock, message boxes, host executable and version, DirectSound) pointed
// at the substitutes, as the POSIX build links the module against them.
#pragma once

#include <windows.h>

#include <string>

namespace subst_host::sys {

// Walks the import descriptors of the loaded image and rewrites the entries of its import address
// table that name a bound function (DLL name without regard to case, function by name). With
// systemBoxes, MessageBoxA stays the system's. False with a reason when the image cannot be read
// or its table cannot be written.
bool BindModuleImports(HMODULE module, bool systemBoxes, std::string& error);

}  // namespace subst_host::sys

// DirectSoundCreate of dsound.dll, over the software DirectSound: COM objects with DirectSound's
// interfaces (vtable order, stdcall) that call the substitute's objects.
HRESULT WINAPI SoftDirectSoundCreate(LPCGUID guid, void** directSound, void* outer) noexcept;
