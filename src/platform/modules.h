// Module, process and run-time library services: file names, loading libraries, entry points.
#pragma once

#include <cstdint>

using ModuleHandle = void*;
using LibraryHandle = void*;

// Turns off thread attach and detach notifications for the module (DllMain).
void DisableThreadNotifications(ModuleHandle module) noexcept;

// The module instance handle of the object this code is linked into.
ModuleHandle OwnModuleHandle() noexcept;
// The module handle of the process's main module (the host executable).
ModuleHandle HostProcessModule() noexcept;

// The file name of a module as ANSI text; returns the characters written (0 on failure, with the
// last error set). size includes the terminator.
uint32_t ModuleFileName(ModuleHandle module, char* buffer, uint32_t size) noexcept;
// The same as UTF-16 text (size in UTF-16 units).
uint32_t ModuleFileNameWide(ModuleHandle module, char16_t* buffer, uint32_t size) noexcept;
// The process module query (by process and module); 0 on failure.
uint32_t ProcessModuleFileName(ModuleHandle module, char* buffer, uint32_t size) noexcept;
// The file name of the process's main module (the host executable).
uint32_t HostExecutableFileName(char* buffer, uint32_t size) noexcept;

// Loads a library by name as the system does (bare names use the library search path, and the
// active activation context where there is one); null when it cannot be loaded.
LibraryHandle LoadLibraryByName(const char* name) noexcept;
// An already loaded library found by its file name, never loading it; null when not loaded.
LibraryHandle FindLoadedLibrary(const char* name) noexcept;
void* LibrarySymbol(LibraryHandle library, const char* name) noexcept;
void FreeLibraryHandle(LibraryHandle library) noexcept;
