#include "Platform/Desktop/sim/SimDisplayList.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace platform {

SimDisplayList::SimDisplayList()
    : screens_{DisplayScreen{defaultDisplayID, {0, 0, 1440, 900}, {0, 0, 1440, 900}, 1}}
{
}

std::vector<DisplayScreen> SimDisplayList::screens() const
{
    std::lock_guard lock(mutex_);
    return screens_;
}

std::optional<DisplayScreen> SimDisplayList::mainScreen() const
{
    std::lock_guard lock(mutex_);
    if (screens_.empty())
        return std::nullopt;
    if (main_) {
        for (const auto& screen : screens_) {
            if (screen.id == *main_)
                return screen;
        }
    }
    return screens_.front();
}

void SimDisplayList::setScreens(std::vector<DisplayScreen> screens)
{
    std::lock_guard lock(mutex_);
    screens_ = std::move(screens);
    main_.reset();
}

void SimDisplayList::setMainScreen(std::optional<DisplayID> display)
{
    std::lock_guard lock(mutex_);
    if (display && std::none_of(screens_.begin(), screens_.end(),
                                [&](const DisplayScreen& screen) { return screen.id == *display; }))
        throw std::invalid_argument("no display " + std::to_string(*display));
    main_ = display;
}

} // namespace platform
