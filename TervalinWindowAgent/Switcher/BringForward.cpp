/*
 * Un-minimises a window if needed and then raises it, stopping at the first step that fails.
 */
#include "TervalinWindowAgent/Switcher/BringForward.h"

#include "TervalinWindowAgent/WindowAgentController.h"

namespace tervalin::window_agent {

bool bringSwitcherWindowForward(WindowAgentController& controller, const vantrel::core::VantrelWindowRecord& record)
{
    if (!controller.currentConfig().windowsMode)
        return false;
    if (record.isMinimized) {
        // Only un-minimising needs the Accessibility element here; raiseWindow() works from the
        // record.
        const auto element = controller.inventory().axWindow(record);
        if (!element || !controller.accessibility().setMinimized(*element, false))
            return false;
    }
    return controller.raiseWindow(record);
}

} // namespace tervalin::window_agent
