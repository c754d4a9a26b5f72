# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DBUILD=<build folder> -DPREFIX=<empty folder to be> [-DCOMPONENT=<name>] -P RefusedInstall.cmake
# Installs BUILD into PREFIX and expects the install to fail, saying how to
# mend the build, with nothing written into PREFIX.
file(REMOVE_RECURSE "${PREFIX}")
set(arguments --install "${BUILD}" --prefix "${PREFIX}")
if(COMPONENT)
  list(APPEND arguments --component "${COMPONENT}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" ${arguments}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "The install of a build with shared libraries went through:\n${output}")
endif()
if(NOT output MATCHES "configure it with -DBUILD_SHARED_LIBS=OFF to install it")
  message(FATAL_ERROR "The install failed without saying why:\n${output}")
endif()
file(GLOB_RECURSE written LIST_DIRECTORIES false "${PREFIX}/*")
if(written)
  message(FATAL_ERROR "The refused install wrote files:\n${written}")
endif()
