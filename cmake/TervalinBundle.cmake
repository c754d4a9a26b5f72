# The build produces the application bundle layout, so programs find one
# another relative to their own executable exactly as they will when installed.
set(TERVALIN_BUNDLE_DIR "${CMAKE_BINARY_DIR}/Tervalin.app" CACHE INTERNAL "")
set(TERVALIN_BUNDLE_CONTENTS "${TERVALIN_BUNDLE_DIR}/Contents" CACHE INTERNAL "")

# tervalin_bundle_program(<target> MAIN)          -> Contents/MacOS/<target>
# tervalin_bundle_program(<target> LOGIN_ITEM)    -> Contents/Library/LoginItems/<target>.app/Contents/MacOS/<target>
# tervalin_bundle_program(<target> PLUGIN)        -> Contents/PlugIns/<target>.appex/Contents/MacOS/<target>
function(tervalin_bundle_program target kind)
  if(kind STREQUAL "MAIN")
    set(dir "${TERVALIN_BUNDLE_CONTENTS}/MacOS")
  elseif(kind STREQUAL "LOGIN_ITEM")
    set(dir "${TERVALIN_BUNDLE_CONTENTS}/Library/LoginItems/${target}.app/Contents/MacOS")
  elseif(kind STREQUAL "PLUGIN")
    set(dir "${TERVALIN_BUNDLE_CONTENTS}/PlugIns/${target}.appex/Contents/MacOS")
  else()
    message(FATAL_ERROR "unknown bundle kind ${kind}")
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${dir}")
endfunction()
