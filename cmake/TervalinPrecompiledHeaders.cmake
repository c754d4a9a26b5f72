# SPDX-License-Identifier: GPL-3.0-or-later
# The headers that most files include (the standard library's, those of Qt
# that the views use, GoogleTest's) are compiled once per build into a
# precompiled header, which every compiler run then loads instead of reading
# them again: a batch of eight view files spent half its time on them. Four
# headers serve the whole tree, one for each kind of target: plain code, code
# that links Qt Widgets, tests, and tests of views. clang alone: g++ took
# longer to load its precompiled header than to read the headers.
# TERVALIN_PRECOMPILED_HEADERS=OFF compiles without them.
#
# A precompiled header must be built with the flags of the files that load it
# (clang refuses one of another optimisation at -O0, another sanitizer, or
# another kind of position independence, and a macro given another value).
# So each header is the one source of a target of its own that links what
# its kind links (Qt, GoogleTest), and every object of the tree is
# position-independent (-fPIC), which the libraries the file-manager modules
# link and everything linking Qt are already. Its compiler launcher,
# cmake/precompile-header, writes it so that it does not name the build
# folder: ccache then shares the files compiled with it between build
# folders, as it does the others.
option(TERVALIN_PRECOMPILED_HEADERS "Compile the most included headers once per build" ON)

set(TERVALIN_PRECOMPILED_STANDARD
  algorithm array atomic chrono cmath cstddef cstdint cstdlib cstring deque filesystem fstream functional limits map
  memory mutex optional set sstream stdexcept string string_view system_error thread unordered_map utility variant
  vector)
set(TERVALIN_PRECOMPILED_QT
  QAbstractButton QApplication QColor QEvent QFrame QGuiApplication QHBoxLayout QIcon QImage QKeyEvent QLabel
  QLineEdit QMenu QMouseEvent QPainter QPainterPath QPointer QPushButton QScreen QScrollArea QString QTimer
  QToolButton QVBoxLayout QWidget QWindow)
set(TERVALIN_PRECOMPILED_TEST gmock/gmock.h gtest/gtest.h)

# Whether <target> reaches <wanted> (an imported or our own target) through
# the libraries whose usage requirements it takes: its own link libraries,
# then theirs as they hand them on. A library linked for its link alone
# ($<LINK_ONLY:...>) hands nothing on to compile with.
function(tervalin_reaches target wanted result)
  set(seen "")
  set(queue ${target})
  set(own TRUE)
  while(queue)
    list(POP_FRONT queue current)
    # Imported targets are known by name alone outside the folder that found
    # them.
    if(current IN_LIST wanted)
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
      continue()
    endif()
    set(libraries "")
    if(own)
      get_target_property(type ${current} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(libraries ${current} LINK_LIBRARIES)
      endif()
      set(own FALSE)
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(library IN LISTS libraries interface)
      if(library AND NOT library MATCHES "\\$<")
        list(APPEND queue ${library})
      endif()
    endforeach()
  endwhile()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

# The target of one kind's precompiled header, made on first use, and the
# header's file: the target's object file, where CMake puts it (OBJECT_DEPENDS
# takes no generator expression).
function(tervalin_precompiled_target kind result header)
  set(target tervalin_precompiled_${kind})
  set(${result} ${target} PARENT_SCOPE)
  set(${header} "${PROJECT_BINARY_DIR}/CMakeFiles/${target}.dir/precompiled/${kind}.cpp.o" PARENT_SCOPE)
  if(TARGET ${target})
    return()
  endif()
  set(headers ${TERVALIN_PRECOMPILED_STANDARD})
  set(libraries "")
  if(kind MATCHES "qt")
    # Found here too: the folders that link Qt find it for themselves.
    find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
    list(APPEND headers ${TERVALIN_PRECOMPILED_QT})
    list(APPEND libraries Qt6::Widgets)
  endif()
  if(kind MATCHES "test")
    list(APPEND headers ${TERVALIN_PRECOMPILED_TEST})
    list(APPEND libraries GTest::gtest GTest::gmock)
  endif()
  set(text "")
  foreach(header IN LISTS headers)
    string(APPEND text "#include <${header}>\n")
  endforeach()
  set(source "${PROJECT_BINARY_DIR}/precompiled/${kind}.cpp")
  tervalin_write_if_changed("${source}" "${text}")
  add_library(${target} OBJECT "${source}")
  target_link_libraries(${target} PRIVATE ${libraries})
  target_compile_options(${target} PRIVATE -fPIC -pthread -fpch-instantiate-templates)
  set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/precompile-header")
endfunction()

# Gives every C++ target of the tree the precompiled header of its kind.
# Called last, once every target is known.
function(tervalin_precompile_headers)
  if(NOT TERVALIN_PRECOMPILED_HEADERS OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  tervalin_targets_below("${PROJECT_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    # A module that hides its symbols needs a header compiled so; there are
    # two, each a batch or two, and they read the headers themselves.
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    if(visibility)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    if(NOT sources)
      continue()
    endif()
    tervalin_reaches(${target} "Qt6::Widgets;Qt6::Gui" qt)
    tervalin_reaches(${target} "GTest::gtest;GTest::gmock;GTest::gtest_main;GTest::gmock_main" test)
    set(kind standard)
    if(qt AND test)
      set(kind qt_test)
    elseif(qt)
      set(kind qt)
    elseif(test)
      set(kind test)
    endif()
    tervalin_precompiled_target(${kind} precompiled header)
    add_dependencies(${target} ${precompiled})
    target_compile_options(${target} PRIVATE -fPIC -pthread "$<$<COMPILE_LANGUAGE:CXX>:-include-pch;${header}>")
    # Compiled again when their header is.
    get_target_property(directory ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${directory}" NORMALIZE OUTPUT_VARIABLE full)
      set_property(SOURCE "${full}" TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS "${header}")
    endforeach()
  endforeach()
endfunction()
