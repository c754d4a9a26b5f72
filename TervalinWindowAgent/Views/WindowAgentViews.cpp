#include "TervalinWindowAgent/Views/WindowAgentViews.h"

#include "TervalinWindowAgent/WindowAgentController.h"

namespace tervalin::window_agent {

WindowAgentViews::WindowAgentViews(const std::shared_ptr<WindowAgentController>& controller)
    : switcher_(controller), snapPreview_(controller->dragSnapping().outline())
{
}

} // namespace tervalin::window_agent
