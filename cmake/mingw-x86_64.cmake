# Cross build for the 64-bit Windows module with the MinGW-w64 toolchain.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KZO_MINGW_PREFIX x86_64-w64-mingw32)
set(KZO_MINGW_PACKAGE g++-mingw-w64-x86-64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
