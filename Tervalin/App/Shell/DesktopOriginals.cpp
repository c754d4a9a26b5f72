// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Shell/DesktopOriginals.h"

#include "Tervalin/App/Shell/DockAutohideController.h"
#include "Tervalin/App/Shell/WindowManagerKeysController.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <exception>
#include <string>

namespace tervalin::app {

// Carries two stored records from one store to the other, key by key, so that a failure with one
// key does not stop the other.
void moveDesktopOriginals(platform::Defaults& preferences, platform::Defaults& originals)
{
    // With a single store the value would count as already moved and then be removed, losing it.
    if (&preferences == &originals)
        return;
    for (const std::string_view key :
         {DockAutohideController::originalsKey, WindowManagerKeysController::originalsKey}) {
        const auto value = preferences.value(key);
        if (!value)
            continue;
        try {
            if (!originals.value(key))
                originals.set(std::string(key), *value);
            // Reached only once `originals` holds a value: a failed write jumps to the handler and
            // leaves this copy for a later call.
            preferences.remove(key);
        } catch (const std::exception& error) {
            vantrel::core::VantrelLogger::app().error("Could not move " + std::string(key)
                                                      + " from the preferences to the state folder: " + error.what());
        }
    }
}

} // namespace tervalin::app
