#pragma once

#include "Platform/Desktop/DisplayList.h"

#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// Displays a script arranges. Until told otherwise there is one display,
// 1440 by 900 points, whose visible frame is all of it, and the main screen
// is the primary one.
class SimDisplayList final : public DisplayList {
public:
    static constexpr DisplayID defaultDisplayID = 1;

    SimDisplayList();
    SimDisplayList(const SimDisplayList&) = delete;
    SimDisplayList& operator=(const SimDisplayList&) = delete;

    std::vector<DisplayScreen> screens() const override;
    std::optional<DisplayScreen> mainScreen() const override;

    // Replaces the arrangement; the main screen becomes the first one.
    void setScreens(std::vector<DisplayScreen> screens);
    // Nothing is the first screen. Throws std::invalid_argument for a
    // display that is not arranged.
    void setMainScreen(std::optional<DisplayID> display);

private:
    mutable std::mutex mutex_;
    std::vector<DisplayScreen> screens_;
    std::optional<DisplayID> main_;
};

} // namespace platform
