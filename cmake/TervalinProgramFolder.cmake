# SPDX-License-Identifier: GPL-3.0-or-later
# Tervalin's programs live side by side in one private folder, where each
# finds the others and the peer checks look for them: installed,
# <prefix>/libexec/tervalin (the package's /usr/libexec/tervalin, started as
# /usr/bin/tervalin); in a build tree, build/<preset>/libexec/tervalin, so
# the programs find one another exactly as they will when installed. The
# data they read lies in the matching share/tervalin.
set(TERVALIN_PROGRAM_FOLDER "${CMAKE_BINARY_DIR}/libexec/tervalin" CACHE INTERNAL "")
set(TERVALIN_DATA_FOLDER "${CMAKE_BINARY_DIR}/share/tervalin" CACHE INTERNAL "")
set(TERVALIN_INSTALL_PROGRAM_FOLDER "${CMAKE_INSTALL_LIBEXECDIR}/tervalin" CACHE INTERNAL "")
set(TERVALIN_INSTALL_DATA_FOLDER "${CMAKE_INSTALL_DATADIR}/tervalin" CACHE INTERNAL "")
file(MAKE_DIRECTORY "${TERVALIN_PROGRAM_FOLDER}" "${TERVALIN_DATA_FOLDER}")

# tervalin_program(<target>)
# Builds the program into the program folder and installs it there.
function(tervalin_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TERVALIN_PROGRAM_FOLDER}")
  install(TARGETS ${target} RUNTIME DESTINATION "${TERVALIN_INSTALL_PROGRAM_FOLDER}")
endfunction()
