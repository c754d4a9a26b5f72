// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimDisplayList.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform {

namespace {

// Keeps a scripted arrangement behind one mutex and turns each edit into reconfiguration notices.
// An edit copies the old list and installs the new one while locked, then passes both to
// announce() after unlocking. There changes() matches displays by number and works out flags for
// each one that differs. Readers get copies, so a list already handed out is not affected by later
// edits.
const DisplayScreen* numbered(const std::vector<DisplayScreen>& screens, DisplayID display)
{
    for (const auto& screen : screens) {
        // A screen without a number has an empty id, which equals no display, so it is passed over
        // here.
        if (screen.id == display)
            return &screen;
    }
    return nullptr;
}

// What happened to each numbered display between two arrangements; displays
// that did not change are left out.
std::map<DisplayID, std::uint32_t> changes(const std::vector<DisplayScreen>& before,
                                           const std::vector<DisplayScreen>& after)
{
    // Keyed by number, so notices go out in ascending display number, whatever the order of the
    // screens.
    std::map<DisplayID, std::uint32_t> flags;
    for (const auto& screen : before) {
        if (screen.id && !numbered(after, *screen.id))
            flags[*screen.id] = DisplayChangeFlags::removed;
    }
    for (const auto& screen : after) {
        if (!screen.id)
            continue;
        const auto* old = numbered(before, *screen.id);
        if (!old) {
            flags[*screen.id] = DisplayChangeFlags::added;
            continue;
        }
        std::uint32_t changed = 0;
        // Position and size are tested separately because one step can change both: going from {0,
        // 0, 1440, 900} to {1440, 0, 1920, 1080} yields moved and modeChanged together in one
        // notice.
        if (old->frame.x != screen.frame.x || old->frame.y != screen.frame.y)
            changed |= DisplayChangeFlags::moved;
        if (old->frame.width != screen.frame.width || old->frame.height != screen.frame.height ||
            old->backingScaleFactor != screen.backingScaleFactor)
            changed |= DisplayChangeFlags::modeChanged;
        if (changed != 0)
            flags[*screen.id] = changed;
    }
    return flags;
}

} // namespace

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
    // The callback is copied out and run unlocked so that it may call back into this list;
    // std::mutex cannot be locked twice by one thread.
    FocusedWindowCentre locate;
    {
        std::lock_guard lock(mutex_);
        locate = focusedWindowCentre_;
    }
    const auto centre = locate ? locate() : std::nullopt;
    // The arrangement may have changed while the callback ran, so the emptiness test, the space
    // and the frames are all read under this one lock.
    std::lock_guard lock(mutex_);
    if (screens_.empty())
        return std::nullopt;
    if (centre) {
        const DesktopSpace space = spaceLocked();
        for (const auto& screen : screens_) {
            const DisplayRect flipped = space.flipped(screen.frame);
            const AccessibilityFrame frame{{flipped.x, flipped.y}, {flipped.width, flipped.height}};
            if (frame.contains(*centre))
                return screen;
        }
    }
    // Also reached when the centre lies on no display, for instance in a gap between two.
    return screens_.front();
}

DesktopSpace SimDisplayList::space() const
{
    std::lock_guard lock(mutex_);
    return spaceLocked();
}

// The caller must hold mutex_, since screens_ is read here without locking. An empty arrangement
// gives a default space instead of reading a first screen that does not exist.
DesktopSpace SimDisplayList::spaceLocked() const
{
    // As on the other system: the first display is the primary one, whose
    // top-left corner is the origin of Accessibility space.
    return screens_.empty() ? DesktopSpace{} : DesktopSpace{screens_.front().frame.maxY()};
}

void SimDisplayList::followFocusedWindow(FocusedWindowCentre centre)
{
    std::lock_guard lock(mutex_);
    focusedWindowCentre_ = std::move(centre);
}

Subscription SimDisplayList::observeReconfiguration(
    std::shared_ptr<Queue> queue, std::function<void(const DisplayReconfigurationNotice&)> handler)
{
    return observers_.add(std::move(queue), std::move(handler));
}

void SimDisplayList::setScreens(std::vector<DisplayScreen> screens)
{
    std::vector<DisplayScreen> before;
    {
        std::lock_guard lock(mutex_);
        // `screens` is copied in, not moved, because announce() still needs it below.
        before = std::exchange(screens_, screens);
    }
    announce(before, screens);
}

void SimDisplayList::addScreen(DisplayScreen screen)
{
    std::vector<DisplayScreen> before;
    std::vector<DisplayScreen> after;
    {
        std::lock_guard lock(mutex_);
        // Checked before anything is altered, so a refused display leaves the list as it was and
        // sends no notice. Screens without a number skip the check.
        if (screen.id && numbered(screens_, *screen.id))
            throw std::invalid_argument("display " + std::to_string(*screen.id) + " is already arranged");
        // Both copies are taken under the same lock as the edit, so they differ by this edit alone
        // even if another thread is changing the list.
        before = screens_;
        screens_.push_back(std::move(screen));
        after = screens_;
    }
    announce(before, after);
}

void SimDisplayList::removeScreen(DisplayID display)
{
    std::vector<DisplayScreen> before;
    std::vector<DisplayScreen> after;
    {
        std::lock_guard lock(mutex_);
        if (!numbered(screens_, display))
            throw std::invalid_argument("no display " + std::to_string(display));
        before = screens_;
        std::erase_if(screens_, [&](const DisplayScreen& screen) { return screen.id == display; });
        after = screens_;
    }
    announce(before, after);
}

void SimDisplayList::announce(const std::vector<DisplayScreen>& before, const std::vector<DisplayScreen>& after)
{
    const auto changed = changes(before, after);
    // Two passes put every begin notice ahead of the first result; a single loop would interleave
    // them when several displays change. If nothing changed the map is empty and nothing is sent.
    for (const auto& [display, flags] : changed)
        observers_.notify({display, DisplayChangeFlags::beginConfiguration});
    for (const auto& [display, flags] : changed)
        observers_.notify({display, flags});
}

} // namespace platform
