# Cross build for the 64-bit Windows module with the MinGW-w64 toolchain.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KZO_MINGW_PREFIX x86_64-w64-mingw32)

find_program(KZO_MINGW_CXX ${KZO_MINGW_PREFIX}-g++)
if(NOT KZO_MINGW_CXX)
  message(FATAL_ERROR
    "The cross compiler ${KZO_MINGW_PREFIX}-g++ is missing. "
    "Install it with: apt-get install g++-mingw-w64-x86-64")
endif()

set(CMAKE_C_COMPILER ${KZO_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${KZO_MINGW_CXX})
set(CMAKE_RC_COMPILER ${KZO_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KZO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
