# The release target: kzo_fsx_xml_sound-<version>.zip, built by the win32 preset, with the parts of
# the 64-bit hosts from the win64 preset's tree.
# kzo_release_refused(LINE...): a release target that says the lines and fails.
function(kzo_release_refused)
  set(commands)
  foreach(line ${ARGN})
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E echo "${line}")
  endforeach()
  add_custom_target(release ${commands} COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
endfunction()

if(NOT WIN32)
  kzo_release_refused(
    "The release is built by the win32 preset, with the MinGW cross compiler (scripts/setup-deps.sh installs it):"
    "  cmake --preset win32 && cmake --build --preset win32 --target release")
  return()
endif()

# The zip holds both bitnesses; the win64 preset's tree gives the 64-bit parts to it.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  kzo_release_refused("The release, with the 64-bit module and bench in it, is built by the win32 preset:"
                      "  cmake --preset win32 && cmake --build --preset win32 --target release")
  return()
endif()

# The example's sounds are written at packing time by wavgen built for this machine.
find_program(KZO_HOST_CXX NAMES g++ c++ clang++)
find_program(KZO_MINGW_OBJDUMP ${KZO_MINGW_PREFIX}-objdump)
find_program(KZO_MINGW64_OBJDUMP x86_64-w64-mingw32-objdump)
if(NOT KZO_HOST_CXX OR NOT KZO_MINGW_OBJDUMP OR NOT KZO_MINGW64_OBJDUMP)
  kzo_release_refused(
    "The release needs a compiler for this machine (g++), ${KZO_MINGW_PREFIX}-objdump and x86_64-w64-mingw32-objdump.")
  return()
endif()
set(host_wavgen ${PROJECT_BINARY_DIR}/release/wavgen_host)
add_custom_command(OUTPUT ${host_wavgen}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/release
  COMMAND ${KZO_HOST_CXX} -std=c++20 -O2 -o ${host_wavgen} ${PROJECT_SOURCE_DIR}/tools/wavgen/wavgen.cpp
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/wavgen/wavgen.cpp ${PROJECT_SOURCE_DIR}/tools/common/pcm16_wav.h
  VERBATIM)

set(release_zip ${PROJECT_BINARY_DIR}/kzo_fsx_xml_sound-${PROJECT_VERSION}.zip)
# The 64-bit hosts' module and bench, from the win64 preset's tree (built there first).
set(win64_tree ${PROJECT_SOURCE_DIR}/build/win64)
add_custom_target(release
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DTREE=${win64_tree}
          -P ${PROJECT_SOURCE_DIR}/cmake/release_win64.cmake
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DOUT=${PROJECT_BINARY_DIR}/release/package
          -DZIP=${release_zip} -DVERSION=${PROJECT_VERSION}
          -DGAUGE=$<TARGET_FILE:kzo_fsx_xml_sound> -DBENCH=$<TARGET_FILE:gaugebench>
          -DSIMCONNECT=$<TARGET_FILE:kzo_subst_simconnect> -DGLOBALDLL=$<TARGET_FILE:kzo_subst_globaldll>
          -DGAUGE64=${win64_tree}/src/kzo_fsx_xml_sound.gau -DBENCH64=${win64_tree}/tools/gaugebench/gaugebench.exe
          -DWAVGEN=${host_wavgen} -DOBJDUMP=${KZO_MINGW_OBJDUMP} -DOBJDUMP64=${KZO_MINGW64_OBJDUMP}
          -P ${PROJECT_SOURCE_DIR}/cmake/pack_release.cmake
  DEPENDS kzo_fsx_xml_sound gaugebench kzo_subst_simconnect kzo_subst_globaldll ${host_wavgen}
          ${PROJECT_SOURCE_DIR}/cmake/pack_release.cmake ${PROJECT_SOURCE_DIR}/cmake/release_layout.cmake
          ${PROJECT_SOURCE_DIR}/cmake/release_win64.cmake
  COMMENT "Packing kzo_fsx_xml_sound-${PROJECT_VERSION}.zip"
  VERBATIM)
