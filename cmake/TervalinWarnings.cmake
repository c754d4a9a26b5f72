# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings for our own targets only; third-party headers come in as SYSTEM.
# They are errors where TERVALIN_WARNINGS_AS_ERRORS says so: in the
# development and CI presets, not in a release build.
add_library(tervalin_warnings INTERFACE)
target_compile_options(tervalin_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
if(TERVALIN_WARNINGS_AS_ERRORS)
  target_compile_options(tervalin_warnings INTERFACE -Werror)
endif()
