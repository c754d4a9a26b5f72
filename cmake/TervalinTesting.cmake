# SPDX-License-Identifier: GPL-3.0-or-later
# tervalin_add_test(<name> [UNDER_SANITIZERS] SOURCES <files...> LIBRARIES <targets...>)
# One GoogleTest program per facility or subsystem folder. The programs on
# the shared X11 fixture (they link X11Session, or a library that does)
# carry the label "x11", the others "unit": the sanitizer run takes the
# unit suites (ctest -L unit) and builds only them, through the target
# unit_tests (tervalin_add_unit_tests_target, after every test). An
# end-to-end program marked UNDER_SANITIZERS drives the programs of the
# sanitizer build, which that build makes anyway for its process tests: it
# carries the label "sanitized" and is built there alone, by the target
# sanitized_end_to_end_tests, and run with the unit suites.
#
# The end-to-end tests are discovered at build time and listed by ctest one
# by one: each takes seconds and starts its own display, so they spread
# over the cores. A unit program is one ctest test that runs all of its
# tests in one process: started once per test, the unit suites spent
# twenty times longer starting processes than testing (under the
# sanitizers, over a second a test). One unit test alone:
# `<program> --gtest_filter=<Suite.Test>`. How long ctest gives each entry
# (TIMEOUT) is set in one place, cmake/TervalinTestTimeouts.cmake, with its
# reason: each end-to-end test 120 seconds and each unit program 300 unless
# the table says otherwise. The program learns it from
# TERVALIN_TEST_TIMEOUT, and its watchdog (tests/Support/TestMain) names the
# test and the waits it is in before ctest would end it.
#
# Every program ends with the shared test main's outcome
# (tests/Support/TestMain): ctest reports an entry skipped by its exit code
# alone, which the main gives only when nothing failed and a test skipped;
# CI counts a skip as a failure. No entry has ctest's skip pattern on the
# output, which would report a program skipped whatever its exit code,
# also when another of its tests failed: the end-to-end entries are written
# by cmake/TervalinListTests.cmake, since gtest_discover_tests gives each
# such a pattern and ctest has no way to take one back.
set(TERVALIN_TEST_SKIPPED_EXIT_CODE 77)

function(tervalin_add_test name)
  cmake_parse_arguments(ARG "UNDER_SANITIZERS" "TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
  if(DEFINED ARG_TIMEOUT)
    message(FATAL_ERROR "${name}: give a test program's timeout in cmake/TervalinTestTimeouts.cmake, with its reason")
  endif()
  get_property(ARG_TIMEOUT GLOBAL PROPERTY TERVALIN_TEST_TIMEOUT_${name})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} TervalinTestMain GTest::gtest GTest::gmock tervalin_warnings)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  # Test code is compiled once and run once: -O1 compiles it in two thirds
  # of the time -O2 takes, while the libraries under test keep -O2.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
  set(labels unit)
  foreach(library IN LISTS ARG_LIBRARIES)
    set(linked "")
    if(TARGET ${library})
      get_target_property(linked ${library} INTERFACE_LINK_LIBRARIES)
    endif()
    if(library STREQUAL "X11Session" OR "X11Session" IN_LIST linked)
      set(labels x11)
    endif()
  endforeach()
  if(ARG_UNDER_SANITIZERS)
    set(labels sanitized)
  endif()
  # Each program is built and run in one build of the tree alone: the unit
  # programs and those that drive the programs under the sanitizers in the
  # asan preset's, those on the X11 fixture in the default build beside the
  # programs they drive.
  if((labels STREQUAL "unit" AND NOT TERVALIN_BUILD_UNIT_TESTS)
     OR (labels STREQUAL "x11" AND NOT TERVALIN_BUILD_X11_TESTS)
     OR (labels STREQUAL "sanitized" AND NOT TERVALIN_BUILD_SANITIZED_TESTS))
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  if(labels STREQUAL "unit")
    set_property(GLOBAL APPEND PROPERTY TERVALIN_UNIT_TEST_PROGRAMS ${name})
    if(NOT ARG_TIMEOUT)
      set(ARG_TIMEOUT 300)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS unit
                         SKIP_RETURN_CODE ${TERVALIN_TEST_SKIPPED_EXIT_CODE}
                         ENVIRONMENT TERVALIN_TEST_TIMEOUT=${ARG_TIMEOUT})
  else()
    if(labels STREQUAL "sanitized")
      set_property(GLOBAL APPEND PROPERTY TERVALIN_SANITIZED_TEST_PROGRAMS ${name})
    endif()
    if(NOT ARG_TIMEOUT)
      set(ARG_TIMEOUT 120)
    endif()
    # The entries are listed once the program is built, and ctest reads
    # them through the include file; a program not built yet is one entry
    # that fails.
    set(entries "${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake")
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=$<TARGET_FILE:${name}>" "-DOUTPUT=${entries}"
              "-DTIMEOUT=${ARG_TIMEOUT}" "-DLABELS=${labels}" "-DSKIP_CODE=${TERVALIN_TEST_SKIPPED_EXIT_CODE}"
              -P "${PROJECT_SOURCE_DIR}/cmake/TervalinListTests.cmake"
      BYPRODUCTS "${entries}"
      VERBATIM)
    set(include "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
    file(WRITE "${include}"
         "if(EXISTS \"${entries}\")\n  include(\"${entries}\")\nelse()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
  endif()
endfunction()

# tervalin_add_benchmark(<name> SOURCES <files...> LIBRARIES <targets...>)
# The benchmarks are built by the target "benchmarks" (the build preset
# "bench"), not with the rest of the tree: no test runs them, and CI, which
# builds the tree from nothing on two cores, spent an eighth of the default
# build on them.
function(tervalin_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY TERVALIN_BENCHMARK_PROGRAMS ${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} benchmark::benchmark tervalin_warnings)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()

function(tervalin_add_benchmarks_target)
  get_property(programs GLOBAL PROPERTY TERVALIN_BENCHMARK_PROGRAMS)
  add_custom_target(benchmarks)
  if(programs)
    add_dependencies(benchmarks ${programs})
  endif()
endfunction()

# unit_tests builds the unit test programs and what they run, nothing else,
# and sanitized_end_to_end_tests the end-to-end programs that drive the
# programs under the sanitizers: the sanitizer build needs no view-only
# program or other end-to-end suite.
function(tervalin_add_unit_tests_target)
  get_property(programs GLOBAL PROPERTY TERVALIN_UNIT_TEST_PROGRAMS)
  add_custom_target(unit_tests)
  if(programs)
    add_dependencies(unit_tests ${programs})
  endif()
  get_property(programs GLOBAL PROPERTY TERVALIN_SANITIZED_TEST_PROGRAMS)
  add_custom_target(sanitized_end_to_end_tests)
  if(programs)
    add_dependencies(sanitized_end_to_end_tests ${programs})
  endif()
endfunction()

# tervalin_path_definitions(<target> <NAME> <path> [<NAME> <path>]...)
# Defines each NAME as the path, handed to the program relative to the
# build folder and made absolute when it runs
# (tests/Support/BuiltPath/BuiltPath.h). An absolute path in a definition
# differs from one clone's folder to the next, and ccache shares nothing
# compiled with it between clones.
function(tervalin_path_definitions target)
  set(arguments ${ARGN})
  set(definitions "")
  while(arguments)
    list(POP_FRONT arguments name path)
    list(APPEND definitions
         "${name}=::tervalin::testing::builtPath(\"$<PATH:RELATIVE_PATH,${path},${PROJECT_BINARY_DIR}>\")")
  endwhile()
  target_compile_definitions(${target} PRIVATE ${definitions})
  target_compile_options(${target} PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/tests/Support/BuiltPath/BuiltPath.h")
endfunction()
include(TervalinTestTimeouts)
