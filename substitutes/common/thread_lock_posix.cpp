// POSIX side of the substitutes' lock: the thread's pthread identity.
#include <pthread.h>
#include <sched.h>

#include "subst_common/thread_lock.h"

namespace subst {

uintptr_t CurrentThreadKey() noexcept { return static_cast<uintptr_t>(pthread_self()); }

void YieldThread() noexcept { sched_yield(); }

}  // namespace subst
