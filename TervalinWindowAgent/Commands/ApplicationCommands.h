// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Commands/MenuBarWalker.h"
#include "TervalinWindowAgent/Commands/MenuVocabulary.h"

#include "Platform/Desktop/RunningApplication.h"
#include "VantrelCore/Geometry/TaskbarAppCommand.h"
#include "VantrelCore/Geometry/TaskbarWindowRequests.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::window_agent {

class WindowAgentController;

// What the taskbar's menus and the close buttons of previews and cards do to
// other applications: close a window with its own close button, run an
// application command (new window, new private window, show all windows,
// minimise all, hide, quit, a menu item), and list the menu entries the
// taskbar offers. New windows come from the application's own menu where
// it has one, else from its key chord, and an application that does not run
// is launched instead (a browser straight into a private window where it
// takes an argument for it).
//
// A command acts only on an application the inventory may list: never on
// the system's own programs, and never on another user's. Each runs inside
// its action on the Accessibility queue.
class ApplicationCommands {
public:
    // How long a just-activated application is given before its menu is
    // pressed.
    static constexpr std::chrono::milliseconds activationPause{80};

    explicit ApplicationCommands(WindowAgentController& controller) : controller_(controller), menus_(controller) {}

    bool closeTaskbarWindow(const vantrel::core::TaskbarWindowRequest& request);
    // Presses the close button of that very window; nothing else ever
    // closes it. False when the window has gone.
    bool closeWindow(const vantrel::core::VantrelWindowRecord& record);
    bool performTaskbarAppCommand(const vantrel::core::TaskbarAppCommandRequest& request);
    std::vector<vantrel::core::TaskbarAppMenuAction> taskbarAppMenuActions(
        const vantrel::core::TaskbarAppMenuRequest& request);
    // True when the application has at least one window; restores the
    // minimised ones.
    bool showAllWindows(pid_t processIdentifier);

    MenuBarWalker& menus() { return menus_; }

private:
    // The application a command or menu request names: by its bundle
    // identifier (the request's, else its window's), else by the window's
    // process. `refused` when it runs but the agent may not act on it.
    struct Target {
        std::optional<std::string> bundleID;
        std::optional<platform::RunningApplication> application;
        bool refused = false;
    };
    Target targetOf(const std::optional<std::string>& bundleID,
                    const std::optional<vantrel::core::VantrelWindowRecord>& window);
    // Through the application's menu, else its key chord; false only when no
    // event could be made.
    bool openWindow(pid_t processIdentifier, const std::vector<std::string>& menuTitles, KeyChord chord);
    bool postChord(KeyChord chord);

    WindowAgentController& controller_;
    MenuBarWalker menus_;
};

} // namespace tervalin::window_agent
