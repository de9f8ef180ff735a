# Assembles the release folder and zips it (cmake -P, called by the release target). Inputs:
# SOURCE, OUT (the folder to fill), ZIP, VERSION, GAUGE, BENCH, SIMCONNECT, GLOBALDLL, WAVGEN, OBJDUMP.
cmake_minimum_required(VERSION 3.25)

# Every program and library in the zip must load on a clean Windows: system DLLs only.
set(system_dlls kernel32.dll user32.dll msvcrt.dll shlwapi.dll version.dll winmm.dll dsound.dll
    ole32.dll advapi32.dll psapi.dll gdi32.dll)
foreach(file ${GAUGE} ${BENCH} ${SIMCONNECT} ${GLOBALDLL})
  execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "release: cannot read the imports of ${file}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
  foreach(line ${imports})
    string(REPLACE "DLL Name: " "" dll "${line}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST system_dlls)
      message(FATAL_ERROR "release: ${file} imports ${dll}, which a clean Windows does not have")
    endif()
  endforeach()
endforeach()

set(root ${OUT}/kzo_fsx_xml_sound-${VERSION})
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${root}/docs)

# The module, and the Windows bench with the substitute SimConnect it drives (found by the
# module's manifest as a private assembly beside the program) and the substitute GLOBAL.DLL.
file(COPY ${GAUGE} ${BENCH} ${SIMCONNECT} ${GLOBALDLL} DESTINATION ${root})
include(${SOURCE}/cmake/kzo_facts.cmake)
file(WRITE ${root}/${KZO_SIMCONNECT_NAME}.manifest
"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>
<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">
  ${KZO_SIMCONNECT_IDENTITY}
  <file name=\"SimConnect.dll\"/>
</assembly>
")

# The example aircraft, its scenarios and the docs, laid out as the release has them.
set(ROOT ${root})
include(${CMAKE_CURRENT_LIST_DIR}/release_layout.cmake)

file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip kzo_fsx_xml_sound-${VERSION}
                WORKING_DIRECTORY ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "release: could not write ${ZIP}")
endif()
message(STATUS "release: ${ZIP}")
