// Substitute Windows services: what the module's platform layer calls on POSIX, and what the
// Windows bench binds the module's imports to. One library per process, so the module and the
// substitute host see the same timers, clock, message boxes, windows, process image and
// activation contexts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/abi.h"

extern "C" {

// Thread timers: the procedure runs on the thread that set the timer, from that thread's
// message loop (winsys_pump_messages). It has the Win32 timer-procedure form and convention.
typedef void (KZO_STDCALL *winsys_timer_proc)(void* window, uint32_t message, uintptr_t timerId, uint32_t time);
KZO_SUBST_API uint32_t winsys_set_timer(uint32_t periodMs, winsys_timer_proc proc);
KZO_SUBST_API int winsys_kill_timer(uint32_t timerId);

// Host time in milliseconds. Sleep advances host time instead of waiting.
KZO_SUBST_API uint64_t winsys_now_ms(void);
KZO_SUBST_API void winsys_sleep(uint32_t ms);

// Modal message box: returns when the dialog sink has answered. icon: 0 none, 1 warning.
KZO_SUBST_API void winsys_message_box(const char* text, const char* caption, int icon);

// The process's main module (the host executable) and file-version resources.
KZO_SUBST_API uint32_t winsys_host_executable_path(char* buffer, uint32_t size);
// Fills ms/ls and returns 1 when path has version data; 0 otherwise.
KZO_SUBST_API int winsys_file_version(const char* path, uint32_t* ms, uint32_t* ls);

// Top-level windows by class.
KZO_SUBST_API void* winsys_find_window(const char* className);

// Module resources (registered by a module when it is loaded) and activation contexts.
KZO_SUBST_API void winsys_register_resource(const char* modulePath, uint16_t type, uint16_t id, const void* data,
                                            size_t size);
KZO_SUBST_API void winsys_unregister_resources(const char* modulePath);
KZO_SUBST_API void* winsys_create_actctx(const char* modulePath, const char* resourceName, uint16_t resourceId);
KZO_SUBST_API int winsys_activate_actctx(void* context, uintptr_t* cookie);
KZO_SUBST_API void winsys_deactivate_actctx(uintptr_t cookie);
KZO_SUBST_API void winsys_release_actctx(void* context);
// The folder of the assembly named by the innermost active context, or null.
KZO_SUBST_API const char* winsys_active_assembly_folder(void);
}
