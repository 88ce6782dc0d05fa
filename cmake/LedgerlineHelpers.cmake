# Small helpers shared by the subsystem CMakeLists files.

# Adds every direct child folder of the current source folder that has a CMakeLists.txt.
function(ledgerline_add_children)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# ledgerline_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# A GoogleTest executable whose cases are registered with CTest one by one.
# Tests find the repository root and their scratch folder through tests/support.
function(ledgerline_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ledgerline_testsupport GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# ledgerline_test_fixtures(TARGET DIR dir SCRIPT script.py [ARGS ...] [DEPENDS ...] COMMENT text)
# Makes a folder of test files once per build tree, again whenever the script
# or what it DEPENDS on changes: runs the Python script (beside the calling
# CMakeLists.txt) with the folder and ARGS; TARGET stands for the folder.
function(ledgerline_test_fixtures target)
  cmake_parse_arguments(F "" "DIR;SCRIPT;COMMENT" "ARGS;DEPENDS" ${ARGN})
  add_custom_command(
    OUTPUT ${F_DIR}/stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${F_DIR}
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/${F_SCRIPT} ${F_DIR} ${F_ARGS}
    COMMAND ${CMAKE_COMMAND} -E touch ${F_DIR}/stamp
    DEPENDS ${F_SCRIPT} ${F_DEPENDS}
    COMMENT "${F_COMMENT}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${F_DIR}/stamp)
endfunction()

# ledgerline_fuzzer(NAME SOURCE file.cpp LIBS lib1 ...)
# With LEDGERLINE_FUZZ a libFuzzer binary; otherwise a replayer that feeds every file of
# corpus/NAME next to the source to the target, registered as a test.
function(ledgerline_fuzzer name)
  cmake_parse_arguments(F "" "SOURCE" "LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCE})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(LEDGERLINE_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE ledgerline_fuzz_replay)
    add_test(NAME fuzz-replay.${name}
             COMMAND ${name} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  endif()
endfunction()
