// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/TaskbarStripHosts.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/UI/X11RootWatcher.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QScreen;

namespace tervalin::app {

// A screen's display identifier: the decimal text of a 32-bit number made
// from its name (the output or monitor the window system names it by), so
// that it stays the same while the screen is there and across restarts;
// none for a screen without a name.
std::optional<std::string> displayIdentifier(const QScreen& screen);

// The screens as the toolkit knows them, primary first, in the system's
// bottom-left space, and the announcements of their changes and of the
// virtual-desktop switches the X session makes (none without one). Main
// thread only.
class QtTaskbarDesktop final : public QObject, public TaskbarDesktop {
    Q_OBJECT

public:
    // `watcher` may be null: no desktop switches are announced.
    QtTaskbarDesktop(std::shared_ptr<platform::Queue> mainQueue, platform::X11RootWatcher* watcher);
    ~QtTaskbarDesktop() override;

    std::vector<TaskbarScreen> screens() const override;
    platform::Subscription observeScreenChanges(std::function<void()> handler) override;
    platform::Subscription observeSpaceChanges(std::function<void()> handler) override;

private:
    void watch(QScreen* screen);
    void announce();

    std::shared_ptr<platform::Queue> mainQueue_;
    platform::X11RootWatcher* watcher_;
    using Handlers = std::vector<std::shared_ptr<std::function<void()>>>;
    // Subscriptions may outlive the desktop; they hold this weakly.
    std::shared_ptr<Handlers> screenHandlers_ = std::make_shared<Handlers>();
};

} // namespace tervalin::app
