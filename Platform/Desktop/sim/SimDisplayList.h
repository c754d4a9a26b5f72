#pragma once

#include "Platform/Desktop/DisplayList.h"
#include "Platform/Desktop/DisplayReconfiguration.h"
#include "Platform/Desktop/sim/SimObserverList.h"

#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// Displays a script arranges. Until told otherwise there is one display,
// 1440 by 900 points, whose visible frame is all of it, and the main screen
// is the primary one.
//
// As on a real desktop, every change of the arrangement is announced to the
// reconfiguration observers: a begin notice for each numbered display it
// touches, then one notice per display saying what happened to it (added,
// removed, moved or given another size). The list already shows the new
// arrangement when the notices arrive. Displays without a number are
// arranged like the others but announced to nobody: observers could not
// name them.
class SimDisplayList final : public DisplayList, public DisplayReconfiguration {
public:
    static constexpr DisplayID defaultDisplayID = 1;

    SimDisplayList();
    SimDisplayList(const SimDisplayList&) = delete;
    SimDisplayList& operator=(const SimDisplayList&) = delete;

    std::vector<DisplayScreen> screens() const override;
    std::optional<DisplayScreen> mainScreen() const override;
    [[nodiscard]] Subscription observeReconfiguration(
        std::shared_ptr<Queue> queue, std::function<void(const DisplayReconfigurationNotice&)> handler) override;

    // Replaces the arrangement; the main screen becomes the first one.
    void setScreens(std::vector<DisplayScreen> screens);
    // A display connected: it joins the end of the list.
    void addScreen(DisplayScreen screen);
    // A display disconnected; when it was the main screen, the first one
    // becomes main. Throws std::invalid_argument for a display that is not
    // arranged.
    void removeScreen(DisplayID display);
    // Nothing is the first screen. Throws std::invalid_argument for a
    // display that is not arranged.
    void setMainScreen(std::optional<DisplayID> display);

private:
    // Announces the step from `before` to the current arrangement.
    void announce(const std::vector<DisplayScreen>& before, const std::vector<DisplayScreen>& after);

    mutable std::mutex mutex_;
    std::vector<DisplayScreen> screens_;
    std::optional<DisplayID> main_;
    SimObserverList<DisplayReconfigurationNotice> observers_;
};

} // namespace platform
