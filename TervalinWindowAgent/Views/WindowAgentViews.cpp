#include "TervalinWindowAgent/Views/WindowAgentViews.h"

namespace tervalin::window_agent {

WindowAgentViews::WindowAgentViews(const std::shared_ptr<WindowAgentController>& controller) : switcher_(controller) {}

} // namespace tervalin::window_agent
