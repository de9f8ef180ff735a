# Shared build settings: warnings for our own code and the module's static libraries.

# The one version of the build (project(VERSION) in the top CMakeLists.txt), for the module's
# version resource and mark and for the bench.
configure_file(${CMAKE_CURRENT_LIST_DIR}/kzo_version.h.in ${PROJECT_BINARY_DIR}/generated/kzo_version.h @ONLY)
add_library(kzo_version INTERFACE)
target_include_directories(kzo_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

# The shared facts (cmake/kzo_facts.cmake): a header for the code, a file the scripts source
# (build/<preset>/generated/kzo_facts.sh) and the module's SimConnect manifest.
include(${CMAKE_CURRENT_LIST_DIR}/kzo_facts.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kzo_facts.h.in ${PROJECT_BINARY_DIR}/generated/kzo_facts.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kzo_facts.sh.in ${PROJECT_BINARY_DIR}/generated/kzo_facts.sh @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/src/resources/simconnect.manifest.in
               ${PROJECT_BINARY_DIR}/generated/simconnect.manifest @ONLY NEWLINE_STYLE CRLF)
add_library(kzo_facts INTERFACE)
target_include_directories(kzo_facts INTERFACE ${PROJECT_BINARY_DIR}/generated)

add_library(kzo_warnings INTERFACE)
target_compile_options(kzo_warnings INTERFACE -Wall -Wextra -Werror -Wundef -Wno-missing-field-initializers)
if(WIN32)
  # Use MinGW's own C99 printf family so formats behave as on the native build.
  target_compile_definitions(kzo_warnings INTERFACE __USE_MINGW_ANSI_STDIO=1 WIN32_LEAN_AND_MEAN NOMINMAX)
endif()

# kzo_subsystem(name SOURCES... ) : one static library per module folder.
function(kzo_subsystem name)
  cmake_parse_arguments(ARG "" "" "SOURCES;POSIX;WIN32;LIBS" ${ARGN})
  set(srcs ${ARG_SOURCES})
  if(WIN32)
    list(APPEND srcs ${ARG_WIN32})
  else()
    list(APPEND srcs ${ARG_POSIX})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE kzo_warnings)
endfunction()
