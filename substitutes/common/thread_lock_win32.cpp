// Windows side of the substitutes' lock: the system's thread id (never 0 for a running thread).
#include <windows.h>

#include "subst_common/thread_lock.h"

namespace subst {

uintptr_t CurrentThreadKey() noexcept { return GetCurrentThreadId(); }

void YieldThread() noexcept { SwitchToThread(); }

}  // namespace subst
