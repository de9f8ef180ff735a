# Builds the release's 64-bit parts, the module and the bench of the 64-bit hosts, in the win64
# preset's tree (cmake -P, called by the release target of the win32 preset). Inputs: SOURCE, TREE
# (that preset's build folder).
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS ${TREE}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} --preset win64 WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "release: cannot configure the win64 preset (x86_64 MinGW: scripts/setup-deps.sh installs it)")
  endif()
endif()
# A build of its own, not a part of the calling make's job slots (which it could not reach).
unset(ENV{MAKEFLAGS})
unset(ENV{MFLAGS})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${TREE} --target kzo_fsx_xml_sound gaugebench RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "release: the 64-bit module or bench did not build in ${TREE}")
endif()
