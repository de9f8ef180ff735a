// POSIX side of host_window.h: windows made by the substitute host.
#include "platform/host_window.h"

#include "winsys/winsys.h"

void* FindWindowByClass(const char* className) noexcept { return winsys_find_window(className); }
