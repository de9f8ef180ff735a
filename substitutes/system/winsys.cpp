// Substitute Windows services: timers, host clock, message boxes, process image, windows.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "subst_common/thread_lock.h"
#include "winsys/winsys_control.h"

namespace {

struct cTimer {
  uint32_t id;
  uint32_t periodMs;
  winsys_timer_proc proc;
  uintptr_t thread;  // the thread that set it, whose message loop runs it
  uint64_t dueMs;
};

struct cListener {
  winsys_clock_listener fn;
  void* context;
};

struct cWindow {
  std::string className;
};

void DefaultSink(void*, const char* text, const char* caption, int icon) {
  std::fprintf(stderr, "[message box%s] %s\n%s\n", icon ? ", warning" : "", caption ? caption : "", text ? text : "");
}

struct cSystem {
  subst::cRecursiveLock lock;
  std::vector<cTimer> timers;
  uint32_t nextTimerId = 1;
  uint64_t nowMs = 0;
  std::vector<cListener> listeners;
  winsys_dialog_sink sink = DefaultSink;
  void* sinkContext = nullptr;
  std::string hostPath = "C:\\Sim\\fsx.exe";
  int hasVersion = 1;
  uint32_t versionMs = (10u << 16) | 0u;
  uint32_t versionLs = (61637u << 16) | 0u;
  std::vector<cWindow*> windows;
};

cSystem& System() {
  // Never destroyed: libraries that follow the clock unhook themselves when they are unloaded,
  // which at exit comes after the destructors of function-local statics.
  static cSystem* system = new cSystem;
  return *system;
}

uint32_t CopyText(const std::string& text, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<uint32_t>(n);
}

}  // namespace

extern "C" {

uint32_t winsys_set_timer(uint32_t periodMs, winsys_timer_proc proc) {
  cSystem& s = System();
  std::lock_guard guard(s.lock);
  if (proc == nullptr) return 0;
  uint32_t id = s.nextTimerId++;
  // As on Windows, a period below 10 ms is raised to 10 ms.
  uint32_t period = periodMs < 10 ? 10 : periodMs;
  s.timers.push_back({id, period, proc, subst::CurrentThreadKey(), s.nowMs + period});
  return id;
}

int winsys_kill_timer(uint32_t timerId) {
  cSystem& s = System();
  std::lock_guard guard(s.lock);
  for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
    if (it->id == timerId) {
      s.timers.erase(it);
      return 1;
    }
  }
  return 0;
}

uint32_t winsys_timer_count(void) {
  cSystem& s = System();
  std::lock_guard guard(s.lock);
  return static_cast<uint32_t>(s.timers.size());
}

int winsys_pump_messages(void) {
  cSystem& s = System();
  std::vector<cTimer> due;
  {
    std::lock_guard guard(s.lock);
    for (cTimer& t : s.timers) {
      if (t.thread == subst::CurrentThreadKey() && t.dueMs <= s.nowMs) {
        due.push_back(t);
        t.dueMs = s.nowMs + t.periodMs;
      }
    }
  }
  int delivered = 0;
  for (const cTimer& t : due) {
    // A procedure may kill timers; deliver only those still set.
    bool alive = false;
    {
      std::lock_guard guard(s.lock);
      for (const cTimer& live : s.timers) alive = alive || live.id == t.id;
    }
    if (!alive) continue;
    t.proc(nullptr, 0x0113 /* WM_TIMER */, t.id, static_cast<uint32_t>(s.nowMs));
    ++delivered;
  }
  return delivered;
}

uint64_t winsys_now_ms(void) {
  cSystem& s = System();
  std::lock_guard guard(s.lock);
  return s.nowMs;
}

void winsys_advance_ms(uint64_t ms) {
  cSystem& s = System();
  // The listeners are called on a copy, so that one may add or remove listeners; the few there
  // are fit on the stack, so that moving the clock allocates nothing.
  constexpr size_t kOnStack = 16;
  cListener onStack[kOnStack];
  std::vector<cListener> more;
  size_t count;
  uint64_t from, to;
  {
    std::lock_guard guard(s.lock);
    from = s.nowMs;
    s.nowMs += ms;
    to = s.nowMs;
    count = s.listeners.size();
    if (count <= kOnStack) {
      std::copy(s.listeners.begin(), s.listeners.end(), onStack);
    } else {
      more = s.listeners;
    }
  }
  const cListener* listeners = count <= kOnStack ? onStack : more.data();
  for (size_t i = 0; i < count; ++i) listeners[i].fn(listeners[i].context, from, to);
}

void winsys_sleep(uint32_t ms) { winsys_advance_ms(ms); }

void winsys_add_clock_listener(winsys_clock_listener listener, void* context) {
  cSystem& s = System();
  std::lock_guard guard(s.lock);
  s.listeners.push_back({listener, context});
}

void winsys_remove_clock_listener(winsys_clock_listener listener, void* context) {
  cSystem& s = System();
  std::lock_guard guard(s.lock);
  for (auto it = s.listeners.begin(); it != s.listeners.end(); ++it) {
    if (it->fn == listener && it->context == context) {
      s.listeners.erase(it);
      return;
    }
  }
}

void winsys_message_box(const char* text, const char* caption, int icon) {
  cSystem& s = System();
  winsys_dialog_sink sink;
  void* context;
  {
    std::lock_guard guard(s.lock);
    sink = s.sink;
    context = s.sinkContext;
  }
  sink(context, text, caption, icon);
}

void winsys_set_dialog_sink(winsys_dialog_sink sink, void* context) {
  cSystem& s = System();
  std::lock_guard guard(s.lock);
  s.sink = sink != nullptr ? sink : DefaultSink;
  s.sinkContext = sink != nullptr ? context : nullptr;
}

void winsys_set_host_executable(const char* path, int hasVersion, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  cSystem& s = System();
  std::lock_guard guard(s.lock);
  s.hostPath = path != nullptr ? path : "";
  s.hasVersion = hasVersion;
  s.versionMs = (uint32_t{a} << 16) | b;
  s.versionLs = (uint32_t{c} << 16) | d;
}

uint32_t winsys_host_executable_path(char* buffer, uint32_t size) {
  cSystem& s = System();
  std::lock_guard guard(s.lock);
  return CopyText(s.hostPath, buffer, size);
}

int winsys_file_version(const char* path, uint32_t* ms, uint32_t* ls) {
  cSystem& s = System();
  std::lock_guard guard(s.lock);
  if (path == nullptr || !s.hasVersion || s.hostPath != path) return 0;
  if (ms) *ms = s.versionMs;
  if (ls) *ls = s.versionLs;
  return 1;
}

void* winsys_create_window(const char* className) {
  cSystem& s = System();
  std::lock_guard guard(s.lock);
  auto* w = new cWindow{className != nullptr ? className : ""};
  s.windows.push_back(w);
  return w;
}

void winsys_destroy_window(void* window) {
  cSystem& s = System();
  std::lock_guard guard(s.lock);
  for (auto it = s.windows.begin(); it != s.windows.end(); ++it) {
    if (*it == window) {
      delete *it;
      s.windows.erase(it);
      return;
    }
  }
}

void* winsys_find_window(const char* className) {
  cSystem& s = System();
  std::lock_guard guard(s.lock);
  if (className == nullptr) return nullptr;
  for (cWindow* w : s.windows) {
    if (w->className == className) return w;
  }
  return nullptr;
}

void winsys_reset_activation(void);

void winsys_reset(void) {
  cSystem& s = System();
  {
    std::lock_guard guard(s.lock);
    s.timers.clear();
    s.nextTimerId = 1;
    s.nowMs = 0;
    s.sink = DefaultSink;
    s.sinkContext = nullptr;
    s.hostPath = "C:\\Sim\\fsx.exe";
    s.hasVersion = 1;
    s.versionMs = 10u << 16;
    s.versionLs = 61637u << 16;
    for (cWindow* w : s.windows) delete w;
    s.windows.clear();
  }
  winsys_reset_activation();
}
}
