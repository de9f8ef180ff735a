# Cross build for the 32-bit Windows module with the MinGW-w64 toolchain.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KZO_MINGW_PREFIX i686-w64-mingw32)
set(KZO_MINGW_PACKAGE g++-mingw-w64-i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
