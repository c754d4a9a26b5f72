#pragma once

#include "VantrelCore/Geometry/WindowRecord.h"

namespace tervalin::window_agent {

class WindowAgentController;

// The switcher's way of bringing its chosen window forward: a minimised
// window is restored through Accessibility first, then the window is
// raised. False, touching nothing, with Windows mode off (also for an
// action made stale), and when the minimised window cannot be found or
// refuses to be restored; else the raise's result. Inside an action on the
// Accessibility queue.
bool bringSwitcherWindowForward(WindowAgentController& controller, const vantrel::core::VantrelWindowRecord& record);

} // namespace tervalin::window_agent
