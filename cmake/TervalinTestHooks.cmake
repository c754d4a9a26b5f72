# SPDX-License-Identifier: GPL-3.0-or-later
# tervalin_test_hooks(<target> <sources>...): the sources of <target> (paths
# relative to the calling folder) that hold a way in for the end-to-end
# tests, which they compile only under TERVALIN_TEST_HOOKS (#ifdef), so that
# a release program holds neither the code nor the name of the environment
# variable that would reach it.
#
# The definition is given to those files alone, and they are compiled
# outside the batches in every build: every other file of the target then
# compiles the same in a test build and in the package build, and the
# package build finds them in ccache.
function(tervalin_test_hooks target)
  foreach(source IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE full)
    set_property(SOURCE "${full}" TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
    if(TERVALIN_TEST_HOOKS)
      set_property(SOURCE "${full}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_DEFINITIONS TERVALIN_TEST_HOOKS)
    endif()
  endforeach()
endfunction()
