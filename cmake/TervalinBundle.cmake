# SPDX-License-Identifier: GPL-3.0-or-later
# The build produces the application bundle layout, so programs find one
# another relative to their own executable exactly as they will when installed.
set(TERVALIN_BUNDLE_DIR "${CMAKE_BINARY_DIR}/Tervalin.app" CACHE INTERNAL "")
# Installed, the same layout is the program's private folder under the
# prefix, like a browser's own folder: users meet <prefix>/bin/tervalin, and
# the agents' units and the file managers' modules name programs inside it.
set(TERVALIN_INSTALL_BUNDLE "lib/tervalin" CACHE INTERNAL "")
set(TERVALIN_BUNDLE_CONTENTS "${TERVALIN_BUNDLE_DIR}/Contents" CACHE INTERNAL "")
# The bundle's fixed folders exist even before anything is placed in them.
file(MAKE_DIRECTORY
  "${TERVALIN_BUNDLE_CONTENTS}/MacOS"
  "${TERVALIN_BUNDLE_CONTENTS}/Library/LoginItems"
  "${TERVALIN_BUNDLE_CONTENTS}/Library/LaunchAgents"
  "${TERVALIN_BUNDLE_CONTENTS}/PlugIns"
  "${TERVALIN_BUNDLE_CONTENTS}/Resources")

# tervalin_bundle_program(<target> MAIN [IDENTIFIER <id>])       -> Contents/MacOS/<target>
# tervalin_bundle_program(<target> LOGIN_ITEM [IDENTIFIER <id>]) -> Contents/Library/LoginItems/<target>.app/Contents/MacOS/<target>
# tervalin_bundle_program(<target> PLUGIN [IDENTIFIER <id>])     -> Contents/PlugIns/<target>.appex/Contents/MacOS/<target>
#
# With an IDENTIFIER the program's bundle gets its information dictionary,
# Contents/Info.plist beside the MacOS folder, naming the bundle and this
# project's version as both its release and its build; the program reads its
# version from there.
function(tervalin_bundle_program target kind)
  cmake_parse_arguments(ARG "" "IDENTIFIER" "" ${ARGN})
  if(kind STREQUAL "MAIN")
    set(contents "${TERVALIN_BUNDLE_CONTENTS}")
  elseif(kind STREQUAL "LOGIN_ITEM")
    set(contents "${TERVALIN_BUNDLE_CONTENTS}/Library/LoginItems/${target}.app/Contents")
  elseif(kind STREQUAL "PLUGIN")
    set(contents "${TERVALIN_BUNDLE_CONTENTS}/PlugIns/${target}.appex/Contents")
  else()
    message(FATAL_ERROR "unknown bundle kind ${kind}")
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${contents}/MacOS")
  file(RELATIVE_PATH inside "${TERVALIN_BUNDLE_DIR}" "${contents}")
  install(TARGETS ${target} RUNTIME DESTINATION "${TERVALIN_INSTALL_BUNDLE}/${inside}/MacOS")
  if(ARG_IDENTIFIER)
    set(TERVALIN_BUNDLE_IDENTIFIER "${ARG_IDENTIFIER}")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/Info.plist.in" "${contents}/Info.plist" @ONLY)
    install(FILES "${contents}/Info.plist" DESTINATION "${TERVALIN_INSTALL_BUNDLE}/${inside}")
  endif()
endfunction()

# tervalin_launch_agent(<label> <program> <service>)
# Describes a login agent in Contents/Library/LaunchAgents/<label>.plist: its
# label, its program inside the bundle (a login item) and the service it
# offers. The application registers the agents from these descriptions.
function(tervalin_launch_agent label program service)
  set(TERVALIN_AGENT_LABEL "${label}")
  set(TERVALIN_AGENT_PROGRAM "Contents/Library/LoginItems/${program}.app/Contents/MacOS/${program}")
  set(TERVALIN_AGENT_SERVICE "${service}")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/LaunchAgent.plist.in"
                 "${TERVALIN_BUNDLE_CONTENTS}/Library/LaunchAgents/${label}.plist" @ONLY)
endfunction()

tervalin_launch_agent(com.caldremon.tervalin.input-agent TervalinInputAgent com.caldremon.tervalin.input-agent.xpc)
tervalin_launch_agent(com.caldremon.tervalin.window-agent TervalinWindowAgent com.caldremon.tervalin.window-agent.xpc)
