// The frame's entry points (its module-wide state is in hostlink/module_state.h).
#pragma once

#include <cstdint>

#include "hostlink/module_state.h"

// The exported record the host reads the module's gauges and life cycle from.
extern "C" cModuleLinkage Linkage;

// The module's one gauge and its root element.
extern cGaugeHeader gaugeHeader;
extern cRootElement rootElement;

// Life cycle and service entry points; stdcall on 32-bit Windows as the host calls them.
void KZO_STDCALL ModuleInit() noexcept;
void KZO_STDCALL ModuleDeinit() noexcept;
void KZO_STDCALL GaugeCallback(cGaugeHeader* gauge, int32_t service, uintptr_t extra) noexcept;
void KZO_STDCALL StartupTimerProc(void* window, uint32_t message, uintptr_t timerId, uint32_t time) noexcept;
void UpdateGauge(cGaugeHeader* gauge) noexcept;

// Binds the six state variables by name (after initialise and in the module deinit).
void BindStateVariables() noexcept;

// The simulator link's mute requests carried out by the audio manager.
void ApplyMuteRequest(eMuteRequest request) noexcept;

// Start-up sequence pieces, run by UpdateGauge.
void RunReadingPrelude() noexcept;
void RunStartupBlock() noexcept;

// Test seam: the frame back to its load-time state (the host table pointer included).
void ResetFrameState() noexcept;
