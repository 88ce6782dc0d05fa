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

# Test and replay programs are compiled at -O1 in optimised builds: the
# libraries they drive keep the build's own level, and the harness code, most
# of the build's time at -O3, does not need it. They are linked at a fixed
# address: a test starts in its own process, and relocating a position-
# independent program of this size took half of each start (under the
# sanitizers, a quarter of a second).
function(ledgerline_harness_options target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O1>)
  target_link_options(${target} PRIVATE -no-pie)
endfunction()

# ledgerline_test(NAME SOURCES a.cpp b.cpp [ALONE b.cpp] LIBS lib1 lib2)
# A GoogleTest executable whose cases are registered with CTest one by one;
# under the sanitizers the executable is one CTest test that runs all its
# cases (a sanitized program takes a fifth of a second to start, more than
# most cases take to run).
# Tests find the repository root and their scratch folder through tests/support.
# Its files are compiled a few at a time in one unit, which parses the headers
# they share (GoogleTest, the engines' templates) once; files named under ALONE
# (their file-local helpers share names with a neighbour's) are compiled alone.
function(ledgerline_test name)
  cmake_parse_arguments(T "" "" "SOURCES;ALONE;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ledgerline_testsupport GTest::gtest_main)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
  ledgerline_harness_options(${name})
  if(T_ALONE)
    set_source_files_properties(${T_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  if(LEDGERLINE_SANITIZE)
    add_test(NAME ${name} COMMAND ${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# ledgerline_test_fixtures(TARGET DIR dir SCRIPT script.py [ARGS ...] [DEPENDS ...] COMMENT text)
# Makes a folder of test files once per build tree, again whenever the script
# or what it DEPENDS on changes: runs the Python script (beside the calling
# CMakeLists.txt) with the folder and ARGS; TARGET stands for the folder.
# With LEDGERLINE_FIXTURE_CACHE set, build trees share the folders they make:
# one keyed by the scripts and writer sources it comes from is made once.
set(LEDGERLINE_FIXTURE_CACHE "" CACHE PATH "A folder where build trees share the test fixtures they make")
function(ledgerline_test_fixtures target)
  cmake_parse_arguments(F "" "DIR;SCRIPT;COMMENT" "ARGS;DEPENDS" ${ARGN})
  set(keys --key-dir ${CMAKE_CURRENT_SOURCE_DIR})
  # A dependency is a file, or a target (perhaps defined further on) whose
  # sources make it.
  foreach(dep ${F_DEPENDS})
    get_filename_component(file ${dep} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(EXISTS ${file})
      list(APPEND keys --key ${file})
    else()
      list(APPEND keys --key-dir $<TARGET_PROPERTY:${dep},SOURCE_DIR>)
    endif()
  endforeach()
  add_custom_command(
    OUTPUT ${F_DIR}/stamp
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/fixtures.py --dir ${F_DIR}
            --cache=${LEDGERLINE_FIXTURE_CACHE} ${keys}
            -- /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/${F_SCRIPT} ${F_DIR} ${F_ARGS}
    DEPENDS ${F_SCRIPT} ${F_DEPENDS} ${PROJECT_SOURCE_DIR}/cmake/fixtures.py
    COMMENT "${F_COMMENT}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${F_DIR}/stamp)
endfunction()

# ledgerline_fuzzer(NAME SOURCE file.cpp LIBS lib1 ...)
# With LEDGERLINE_FUZZ a libFuzzer binary; otherwise a replayer that feeds every file of
# corpus/NAME next to the source to the target, registered as a test. Every NAME ends in
# "_fuzzer", so that one pattern finds every target.
function(ledgerline_fuzzer name)
  if(NOT name MATCHES "_fuzzer$")
    message(FATAL_ERROR "fuzz target ${name}: its name must end in _fuzzer")
  endif()
  cmake_parse_arguments(F "" "SOURCE" "LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCE})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  ledgerline_harness_options(${name})
  if(LEDGERLINE_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE ledgerline_fuzz_replay)
    add_test(NAME fuzz-replay.${name}
             COMMAND ${name} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  endif()
endfunction()
