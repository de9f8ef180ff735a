// Windows side of host_window.h.
#include "platform/host_window.h"

#include <windows.h>

void* FindWindowByClass(const char* className) noexcept { return FindWindowA(className, nullptr); }
