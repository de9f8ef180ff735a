# Assembles the release folder and zips it (cmake -P, called by the release target). Inputs:
# SOURCE, OUT (the folder to fill), ZIP, VERSION, GAUGE, BENCH, SIMCONNECT, GLOBALDLL, GAUGE64, BENCH64
# (the 64-bit hosts' module and bench), WAVGEN, OBJDUMP, OBJDUMP64 (the x86-64 one).
cmake_minimum_required(VERSION 3.25)

# Every program and library in the zip must load on a clean Windows: system DLLs only.
set(system_dlls kernel32.dll user32.dll msvcrt.dll shlwapi.dll version.dll winmm.dll dsound.dll
    ole32.dll advapi32.dll psapi.dll gdi32.dll)
# check_imports(OBJDUMP FILE...): each file built, and importing system DLLs only.
function(check_imports objdump)
  foreach(file ${ARGN})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "release: ${file} is not built")
    endif()
    execute_process(COMMAND ${objdump} -p ${file} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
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
endfunction()
check_imports(${OBJDUMP} ${GAUGE} ${BENCH} ${SIMCONNECT} ${GLOBALDLL})
# The 64-bit files, read by the x86-64 objdump.
check_imports(${OBJDUMP64} ${GAUGE64} ${BENCH64})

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

# The 64-bit hosts' module and its bench, in a folder of their own: no SimConnect or GLOBAL.DLL
# there, as the 64-bit hosts have none for a 64-bit module.
set(folder64 "${root}/64-bit hosts")
file(MAKE_DIRECTORY "${folder64}")
file(COPY ${GAUGE64} ${BENCH64} DESTINATION "${folder64}")
foreach(file ${GAUGE64} ${BENCH64})
  execute_process(COMMAND ${OBJDUMP64} -f ${file} OUTPUT_VARIABLE header)
  if(NOT header MATCHES "file format pei-x86-64")
    message(FATAL_ERROR "release: ${file} is not a 64-bit Windows file")
  endif()
endforeach()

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
