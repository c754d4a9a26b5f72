# Each target compiles its sources in batches of eight, one compiler run per
# batch: the standard library's, Qt's and GoogleTest's headers are most of
# what a file costs to compile, and a batch reads them once. This halves a
# cold build. TERVALIN_UNITY_BUILD=OFF compiles every file alone, which a
# change to one file of a large target may prefer.
option(TERVALIN_UNITY_BUILD "Compile each target's sources in batches" ON)
set(CMAKE_UNITY_BUILD ${TERVALIN_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)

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
