# The part of the release an aircraft developer reads and runs, without the programs: the example
# aircraft as a simulator folder with its generated sounds, its scenarios (which run from the top
# folder, the simulator's folder for the bench), the docs, LICENSE and CHANGELOG.md.
# Inputs: SOURCE, ROOT (the folder to fill), WAVGEN. Included by pack_release.cmake, and run alone
# (cmake -P) by the native build for the test of the documented commands.
cmake_minimum_required(VERSION 3.25)

file(COPY ${SOURCE}/examples/sim/SimObjects DESTINATION ${ROOT})
set(panel "${ROOT}/SimObjects/Airplanes/KZO Example/panel")
file(MAKE_DIRECTORY "${panel}/sound")
execute_process(COMMAND ${WAVGEN} "${panel}/sound" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "release: wavgen could not write the example's sounds")
endif()
file(GLOB scenarios ${SOURCE}/examples/*.scenario)
foreach(path ${scenarios})
  get_filename_component(name ${path} NAME)
  file(READ ${path} scenario)
  string(REGEX REPLACE "\nsim-root [^\n]*" "\nsim-root ." scenario "${scenario}")
  # A scenario of a 64-bit host (versions 4 to 6) runs on the 64-bit hosts' bench.
  if(scenario MATCHES "\nhost-version [4-6]\\.")
    string(REPLACE "\n#   gaugebench run " "\n#   \"64-bit hosts\\gaugebench.exe\" run " scenario "${scenario}")
  else()
    string(REPLACE "\n#   gaugebench run " "\n#   gaugebench.exe run " scenario "${scenario}")
  endif()
  file(WRITE ${ROOT}/${name} "${scenario}")
endforeach()

file(COPY ${SOURCE}/LICENSE ${SOURCE}/CHANGELOG.md DESTINATION ${ROOT})
file(COPY_FILE ${SOURCE}/docs/release-readme.md ${ROOT}/README.md)
file(GLOB docs ${SOURCE}/docs/*.md)
list(FILTER docs EXCLUDE REGEX "release-readme\\.md$")
file(COPY ${docs} DESTINATION ${ROOT}/docs)

