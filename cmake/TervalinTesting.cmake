# SPDX-License-Identifier: GPL-3.0-or-later
# tervalin_add_test(<name> [TIMEOUT <seconds>] SOURCES <files...> LIBRARIES <targets...>)
# One GoogleTest program per facility or subsystem folder. The programs on
# the shared X11 fixture (they link X11Session, or a library that does)
# carry the label "x11", the others "unit": the sanitizer run takes the
# unit suites alone (ctest -L unit) and builds only them, through the
# target unit_tests (tervalin_add_unit_tests_target, after every test).
#
# The end-to-end tests are discovered at build time and listed by ctest one
# by one: each takes seconds and starts its own display, so they spread
# over the cores. A unit program is one ctest test that runs all of its
# tests in one process: started once per test, the unit suites spent
# twenty times longer starting processes than testing (under the
# sanitizers, over a second a test). One unit test alone:
# `<program> --gtest_filter=<Suite.Test>`. A unit test that skips makes its
# program's entry skipped, which CI counts as it counts any skip. Each
# end-to-end test may take 120 seconds and each unit program 300 unless
# TIMEOUT says otherwise.
function(tervalin_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock GTest::gtest_main tervalin_warnings)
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
  if(labels STREQUAL "unit")
    set_property(GLOBAL APPEND PROPERTY TERVALIN_UNIT_TEST_PROGRAMS ${name})
    if(NOT ARG_TIMEOUT)
      set(ARG_TIMEOUT 300)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS unit
                         SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\] [0-9]+ tests?, listed below")
  else()
    if(NOT ARG_TIMEOUT)
      set(ARG_TIMEOUT 120)
    endif()
    gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${labels})
  endif()
endfunction()

# tervalin_add_benchmark(<name> SOURCES <files...> LIBRARIES <targets...>)
function(tervalin_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} benchmark::benchmark tervalin_warnings)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()

# unit_tests builds the unit test programs and what they run, nothing else:
# the sanitizer build needs no application, view-only program or end-to-end
# suite.
function(tervalin_add_unit_tests_target)
  get_property(programs GLOBAL PROPERTY TERVALIN_UNIT_TEST_PROGRAMS)
  add_custom_target(unit_tests)
  add_dependencies(unit_tests ${programs})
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
