# The release target: kzo_fsx_xml_sound-<version>.zip, built by the win32 preset.
if(NOT WIN32)
  add_custom_target(release
    COMMAND ${CMAKE_COMMAND} -E echo
            "The release is built by the win32 preset, with the MinGW cross compiler (scripts/setup-deps.sh installs it):"
    COMMAND ${CMAKE_COMMAND} -E echo
            "  cmake --preset win32 && cmake --build --preset win32 --target release"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
  return()
endif()

# The example's sounds are written at packing time by wavgen built for this machine.
find_program(KZO_HOST_CXX NAMES g++ c++ clang++)
find_program(KZO_MINGW_OBJDUMP ${KZO_MINGW_PREFIX}-objdump)
if(NOT KZO_HOST_CXX OR NOT KZO_MINGW_OBJDUMP)
  add_custom_target(release
    COMMAND ${CMAKE_COMMAND} -E echo "The release needs a compiler for this machine (g++) and ${KZO_MINGW_PREFIX}-objdump."
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
  return()
endif()
set(host_wavgen ${PROJECT_BINARY_DIR}/release/wavgen_host)
add_custom_command(OUTPUT ${host_wavgen}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/release
  COMMAND ${KZO_HOST_CXX} -std=c++20 -O2 -o ${host_wavgen} ${PROJECT_SOURCE_DIR}/tools/wavgen/wavgen.cpp
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/wavgen/wavgen.cpp ${PROJECT_SOURCE_DIR}/tools/common/pcm16_wav.h
  VERBATIM)

set(release_zip ${PROJECT_BINARY_DIR}/kzo_fsx_xml_sound-${PROJECT_VERSION}.zip)
add_custom_target(release
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DOUT=${PROJECT_BINARY_DIR}/release/package
          -DZIP=${release_zip} -DVERSION=${PROJECT_VERSION}
          -DGAUGE=$<TARGET_FILE:kzo_fsx_xml_sound> -DBENCH=$<TARGET_FILE:gaugebench>
          -DSIMCONNECT=$<TARGET_FILE:kzo_subst_simconnect> -DGLOBALDLL=$<TARGET_FILE:kzo_subst_globaldll>
          -DWAVGEN=${host_wavgen} -DOBJDUMP=${KZO_MINGW_OBJDUMP}
          -P ${PROJECT_SOURCE_DIR}/cmake/pack_release.cmake
  DEPENDS kzo_fsx_xml_sound gaugebench kzo_subst_simconnect kzo_subst_globaldll ${host_wavgen}
          ${PROJECT_SOURCE_DIR}/cmake/pack_release.cmake ${PROJECT_SOURCE_DIR}/cmake/release_layout.cmake
  COMMENT "Packing kzo_fsx_xml_sound-${PROJECT_VERSION}.zip"
  VERBATIM)
