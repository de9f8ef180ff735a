# The MinGW-w64 cross toolchain of KZO_MINGW_PREFIX, shared by the 32-bit and 64-bit toolchain
# files; stops at once with the package to install when the compiler is missing.
set(CMAKE_SYSTEM_NAME Windows)

find_program(KZO_MINGW_CXX ${KZO_MINGW_PREFIX}-g++)
if(NOT KZO_MINGW_CXX)
  message(FATAL_ERROR
    "The cross compiler ${KZO_MINGW_PREFIX}-g++ is missing. "
    "Install it with: apt-get install ${KZO_MINGW_PACKAGE}")
endif()

set(CMAKE_C_COMPILER ${KZO_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${KZO_MINGW_CXX})
set(CMAKE_RC_COMPILER ${KZO_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KZO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
