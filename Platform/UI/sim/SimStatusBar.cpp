// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/sim/SimStatusBar.h"

#include <algorithm>

namespace platform {

// Models a status area whose items enter themselves in a shared list when made and leave it when
// destroyed. The item shares ownership of that list, so it may outlive the bar. Availability is
// told to observers apart from the items, on a real change alone.
SimStatusItem::SimStatusItem(std::shared_ptr<std::vector<SimStatusItem*>> bar, StatusItemLength length)
    : bar_(std::move(bar)), length_(length)
{
    bar_->push_back(this);
}

SimStatusItem::~SimStatusItem() { std::erase(*bar_, this); }

void SimStatusItem::setImage(const StatusItemImage& image)
{
    image_ = image;
    // Image and title exclude each other; the swap is done before counting, so it does not look
    // like a disappearance.
    title_.reset();
    countShowing();
}

void SimStatusItem::setTitle(const std::string& title)
{
    title_ = title;
    image_.reset();
    countShowing();
}

void SimStatusItem::setVisible(bool visible)
{
    visible_ = visible;
    countShowing();
}

void SimStatusItem::countShowing()
{
    // Counts the step from hidden to shown: an image gives 1, a title in its place leaves 1, and
    // hiding and showing again gives 2.
    const bool shows = visible_ && (image_ || title_);
    if (shows && !shows_)
        ++timesShown_;
    shows_ = shows;
}

void SimStatusItem::setClickHandler(std::function<void(const StatusItemClick&)> handler)
{
    handler_ = std::move(handler);
}

void SimStatusItem::click(StatusItemClick click)
{
    if (handler_)
        handler_(click);
}

std::unique_ptr<StatusItem> SimStatusBar::addItem(StatusItemLength length)
{
    return std::unique_ptr<StatusItem>(new SimStatusItem(items_, length));
}

void SimStatusBar::setAvailable(bool available)
{
    if (available == available_)
        return;
    available_ = available;
    // A copy, as an observer may subscribe or unsubscribe while being told, which would upset a
    // loop over the live list.
    const auto current = *observers_;
    for (const auto& observer : current)
        (*observer)(available);
}

Subscription SimStatusBar::observeAvailability(std::function<void(bool available)> handler)
{
    auto observer = std::make_shared<std::function<void(bool)>>(std::move(handler));
    observers_->push_back(observer);
    return Subscription([observers = std::weak_ptr(observers_), observer = std::weak_ptr(observer)] {
        if (const auto list = observers.lock())
            std::erase(*list, observer.lock());
    });
}

} // namespace platform
