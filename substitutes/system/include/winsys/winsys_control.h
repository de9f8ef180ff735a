// Control interface of the substitute Windows services, for the substitute host and tests.
#pragma once

#include <cstdint>

#include "winsys/winsys.h"

extern "C" {

// Runs every timer of the calling thread that is due at the current host time (at most one tick
// per timer per call, as WM_TIMER messages coalesce). Returns the ticks delivered.
KZO_SUBST_API int winsys_pump_messages(void);
// Advances host time; listeners (the software DirectSound) follow.
KZO_SUBST_API void winsys_advance_ms(uint64_t ms);
typedef void (*winsys_clock_listener)(void* context, uint64_t fromMs, uint64_t toMs);
KZO_SUBST_API void winsys_add_clock_listener(winsys_clock_listener listener, void* context);
KZO_SUBST_API void winsys_remove_clock_listener(winsys_clock_listener listener, void* context);
KZO_SUBST_API uint32_t winsys_timer_count(void);

// Message boxes: the sink sees every box; the default sink prints it to stderr.
typedef void (*winsys_dialog_sink)(void* context, const char* text, const char* caption, int icon);
KZO_SUBST_API void winsys_set_dialog_sink(winsys_dialog_sink sink, void* context);

// The process image the host presents: path of the host executable and its file version.
// hasVersion 0 presents an executable without version data.
KZO_SUBST_API void winsys_set_host_executable(const char* path, int hasVersion, uint16_t a, uint16_t b, uint16_t c,
                                              uint16_t d);

// Windows.
KZO_SUBST_API void* winsys_create_window(const char* className);
KZO_SUBST_API void winsys_destroy_window(void* window);

// Side-by-side assemblies: an assembly of this identity is found in folder.
KZO_SUBST_API void winsys_install_assembly(const char* name, const char* version, const char* publicKeyToken,
                                           const char* folder);
KZO_SUBST_API void winsys_clear_assemblies(void);
// Activation contexts created and not yet released; activations of the calling thread in force.
KZO_SUBST_API uint32_t winsys_actctx_count(void);
KZO_SUBST_API uint32_t winsys_active_actctx_depth(void);

// Everything back to the load-time state (timers, clock, sink, image, windows, assemblies).
KZO_SUBST_API void winsys_reset(void);
}
