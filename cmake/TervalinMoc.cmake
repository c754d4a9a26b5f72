# SPDX-License-Identifier: GPL-3.0-or-later
# moc follows the #includes of each header it reads, for the macros it must
# expand and the files its output depends on, through every include folder
# CMake's autogen hands it: the target's, Qt's, and the compiler's own.
# Behind every Qt header it then read the standard library's, which change
# nothing in what it writes and took almost half of its time; autogen was a
# tenth of a cold build, and the package build runs it again. Every target's
# moc is therefore cmake/moc-without-compiler-headers, which leaves out the
# compiler's own folders: what it writes is the same, byte for byte, for
# every header of the tree.
function(tervalin_moc_without_compiler_headers)
  find_package(Qt6 QUIET COMPONENTS Core)
  if(NOT TARGET Qt6::moc)
    return()
  endif()
  set(moc "${PROJECT_BINARY_DIR}/tervalin-moc")
  file(GENERATE OUTPUT "${moc}"
       CONTENT "#!/bin/sh\nexec \"${PROJECT_SOURCE_DIR}/cmake/moc-without-compiler-headers\" \"$<TARGET_FILE:Qt6::moc>\" \"${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES}\" \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  tervalin_targets_below("${PROJECT_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${moc}")
    endif()
  endforeach()
endfunction()
