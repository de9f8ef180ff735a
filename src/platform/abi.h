// Calling conventions and symbol visibility at the boundaries the host, DirectSound and SimConnect cross.
#pragma once

#if defined(_WIN32) && defined(__i386__)
// The 32-bit host calls, and is called, with stdcall everywhere but the key-event handler.
#define KZO_STDCALL __attribute__((stdcall))
#define KZO_CDECL __attribute__((cdecl))
#else
#define KZO_STDCALL
#define KZO_CDECL
#endif

#if defined(_WIN32)
#define KZO_PLATFORM_WIN32 1
#else
#define KZO_PLATFORM_WIN32 0
#endif

// clang knows the printf family only as "printf"; its checks are the same.
#if defined(__clang__)
#define KZO_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define KZO_PRINTF_FORMAT(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#endif

// Symbols that a substitute library offers to the module and to the host.
#if defined(_WIN32)
#define KZO_SUBST_API __declspec(dllexport)
#else
#define KZO_SUBST_API __attribute__((visibility("default")))
#endif

// The module's two exported records: the .def file exports them on Windows, the version script
// on POSIX (which needs them visible).
#if defined(_WIN32)
#define KZO_MODULE_EXPORT
#else
#define KZO_MODULE_EXPORT __attribute__((visibility("default")))
#endif

inline constexpr bool kPlatformWin32 = KZO_PLATFORM_WIN32 != 0;
