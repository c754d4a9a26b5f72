# SPDX-License-Identifier: GPL-3.0-or-later
# Each target compiles its sources in batches of eight, one compiler run per
# batch: the standard library's, Qt's and GoogleTest's headers are most of
# what a file costs to compile, and a batch reads them once. This halves a
# cold build. TERVALIN_UNITY_BUILD=OFF compiles every file alone, which a
# change to one file of a large target may prefer.
#
# The batches are written here rather than by CMake's own unity build, whose
# batch files name each source by its absolute path: ccache then finds no
# batch of an earlier clone in another folder, and a warm build compiles
# most of the tree again. Ours name each source relative to the batch, the
# same in every clone.
option(TERVALIN_UNITY_BUILD "Compile each target's sources in batches" ON)
set(TERVALIN_UNITY_BATCH_SIZE 8)

function(tervalin_targets_below directory result)
  get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    tervalin_targets_below("${subdirectory}" below)
    list(APPEND targets ${below})
  endforeach()
  set(${result} ${targets} PARENT_SCOPE)
endfunction()

# tervalin_compile_alone(<paths relative to the project's root>...)
# Sources whose file-local helpers share a name with another file's of the
# same target, which one batch cannot hold twice, are compiled alone.
function(tervalin_compile_alone)
  set(alone "")
  foreach(path IN LISTS ARGN)
    list(APPEND alone "${PROJECT_SOURCE_DIR}/${path}")
  endforeach()
  tervalin_targets_below("${PROJECT_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(directory ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${directory}" NORMALIZE OUTPUT_VARIABLE full)
      if(full IN_LIST alone)
        set_property(SOURCE "${full}" TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# Writes the file only when its text changes, so that a new configure does
# not make Ninja compile the batch again.
function(tervalin_write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

# The target's sources that may share a batch: C++ files that exist as
# written, with no flags of their own, not set apart by
# tervalin_compile_alone.
function(tervalin_batchable_sources target result)
  get_target_property(sources ${target} SOURCES)
  get_target_property(directory ${target} SOURCE_DIR)
  set(batchable "")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<" OR NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${directory}" NORMALIZE OUTPUT_VARIABLE full)
    set(own_settings FALSE)
    foreach(property SKIP_UNITY_BUILD_INCLUSION GENERATED HEADER_FILE_ONLY COMPILE_OPTIONS COMPILE_DEFINITIONS
                     COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value "${full}" TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(own_settings TRUE)
      endif()
    endforeach()
    if(NOT own_settings)
      list(APPEND batchable "${full}")
    endif()
  endforeach()
  set(${result} ${batchable} PARENT_SCOPE)
endfunction()

# Puts every target's batchable sources into batches of
# TERVALIN_UNITY_BATCH_SIZE, one file each under build/batches/<target>/.
# Every target's list is read before any file is taken out of the compile:
# a file shared by two targets of one folder (a test main) is marked once
# for both, and the second must still count it as its own.
function(tervalin_batch_sources)
  if(NOT TERVALIN_UNITY_BUILD)
    return()
  endif()
  tervalin_targets_below("${PROJECT_SOURCE_DIR}" targets)
  set(batched "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    tervalin_batchable_sources(${target} sources_of_${target})
    if(sources_of_${target})
      list(APPEND batched ${target})
    endif()
  endforeach()
  foreach(target IN LISTS batched)
    set(folder "${PROJECT_BINARY_DIR}/batches/${target}")
    set(batch 0)
    set(text "")
    set(in_batch 0)
    set(batches "")
    foreach(source IN LISTS sources_of_${target})
      file(RELATIVE_PATH relative "${folder}" "${source}")
      string(APPEND text "#include \"${relative}\"\n")
      set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
      math(EXPR in_batch "${in_batch} + 1")
      if(in_batch EQUAL TERVALIN_UNITY_BATCH_SIZE)
        tervalin_write_if_changed("${folder}/batch_${batch}.cpp" "${text}")
        list(APPEND batches "${folder}/batch_${batch}.cpp")
        math(EXPR batch "${batch} + 1")
        set(text "")
        set(in_batch 0)
      endif()
    endforeach()
    if(in_batch GREATER 0)
      tervalin_write_if_changed("${folder}/batch_${batch}.cpp" "${text}")
      list(APPEND batches "${folder}/batch_${batch}.cpp")
    endif()
    target_sources(${target} PRIVATE ${batches})
  endforeach()
endfunction()
