// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Switcher/SwitcherPanel.h"

#include "TervalinWindowAgent/Inventory/WindowInventory.h"
#include "TervalinWindowAgent/Taskbar/WindowActivation.h"
#include "TervalinWindowAgent/Thumbnails/WindowThumbnailProvider.h"
#include "TervalinWindowAgent/WhileAlive.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include <algorithm>
#include <utility>

namespace tervalin::window_agent {

using vantrel::core::VantrelWindowRecord;

namespace {

// The size whose cached image tells a window's shape.
constexpr double aspectProbeWidth = 400;
constexpr double aspectProbeHeight = 250;

} // namespace

SwitcherPanel::SwitcherPanel(WindowAgentController& controller) : controller_(controller) {}

// A switcher already open keeps its own list: the windows and surroundings passed in are dropped
// and the call becomes a step. Otherwise the members are filled first and rebuild() lays the cards
// out from them.
void SwitcherPanel::present(std::vector<VantrelWindowRecord> windows, bool reverse,
                            vantrel::core::AltTabThumbnailQuality quality, SwitcherSurroundings surroundings)
{
    // Stored before the early returns, so an open switcher takes the new quality at its next
    // rebuild, for instance after a card is closed.
    quality_ = quality;
    if (windows.empty())
        return hide();
    if (isVisible())
        return step(reverse);
    windows_ = std::move(windows);
    surroundings_ = std::move(surroundings);
    // One window with another title is enough to keep the notice off. all_of would be true for an
    // empty list, but that case has returned above.
    showsAppFallbackNotice_ = std::all_of(windows_.begin(), windows_.end(), [](const VantrelWindowRecord& record) {
        return record.title == WindowInventory::appLevelFallbackTitle;
    });
    selectedIndex_ = firstSwitcherSelection(windows_.size(), reverse);
    rebuild();
}

// With nothing published, isVisible() turns false, and thumbnail work still pending finds no
// presentation and returns. nextPresentationID_ is not reset, so a picture asked for by this
// switcher can't match the id of a later one.
void SwitcherPanel::hide()
{
    windows_.clear();
    surroundings_ = {};
    selectedIndex_ = 0;
    showsAppFallbackNotice_ = false;
    presentation_.set(std::nullopt);
}

void SwitcherPanel::step(bool reverse)
{
    const std::size_t count = windows_.size();
    if (count == 0)
        return;
    // Going back adds count - 1 instead of subtracting 1, which would wrap the unsigned index
    // below zero. With four cards, back from 0 gives (0 + 3) % 4 = 3, and forward from 3 gives 4 %
    // 4 = 0.
    const std::size_t next = (selectedIndex_ + (reverse ? count - 1 : 1)) % count;
    // This happens with a single card; nothing has changed, so nothing is published.
    if (next == selectedIndex_)
        return;
    selectedIndex_ = next;
    publishSelection();
}

void SwitcherPanel::commitByMouse(std::size_t index)
{
    if (index >= windows_.size())
        return;
    selectedIndex_ = index;
    // A copy, because hide() empties windows_ and a reference into it would dangle. The action
    // holds a copy too, and the controller rather than the panel.
    const VantrelWindowRecord record = windows_[index];
    hide();
    controller_.submitAction("CommitAltTabMouse", [&controller = controller_, record] {
        controller.activation().bringForward(record);
    });
}

// Takes the card out at once, without waiting for the outcome of the close. The window is found by
// its ID alone, so a record whose title has changed since still matches.
void SwitcherPanel::closeWindow(const VantrelWindowRecord& record)
{
    const auto found = std::find_if(windows_.begin(), windows_.end(), [&](const VantrelWindowRecord& candidate) {
        return candidate.windowID == record.windowID;
    });
    // A second request for a card already taken out ends here and submits no second close.
    if (found == windows_.end())
        return;
    windows_.erase(found);
    // Keeps the index in range: with three cards and the last selected, closing one leaves two and
    // moves the selection from 2 to 1.
    if (selectedIndex_ >= windows_.size())
        selectedIndex_ = windows_.empty() ? 0 : windows_.size() - 1;
    controller_.submitAction("CloseAltTabWindow",
                             [&controller = controller_, record] { controller.closeWindow(record); });
    if (windows_.empty())
        hide();
    else
        rebuild();
}

// Builds a whole new presentation from windows_, surroundings_ and the caches, publishes it, and
// then queues the requests for fresh pictures. The new id matters after a close: cards have moved
// to other places, and pictures asked for under the old id must not land on them.
void SwitcherPanel::rebuild()
{
    auto& provider = controller_.thumbnailProvider();
    // aspects() gives one value for each window in the order of windows_, so previewWidths can be
    // read below with the window's index.
    const auto arrangement =
        makeSwitcherLayout(switcherVisibleSize(surroundings_.screen), aspects(), showsAppFallbackNotice_);

    SwitcherPresentation presentation{
        .id = nextPresentationID_++,
        .layout = arrangement.layout,
        .cards = {},
        .rows = arrangement.rows,
        .selectedIndex = selectedIndex_,
        .showsAppFallbackNotice = showsAppFallbackNotice_,
        .frame = switcherPanelFrame(surroundings_, arrangement.layout.panelSize),
    };
    presentation.cards.reserve(windows_.size());
    std::vector<vantrel::core::Size> thumbnailSizes;
    thumbnailSizes.reserve(windows_.size());
    for (std::size_t index = 0; index < windows_.size(); ++index) {
        const auto& record = windows_[index];
        const double previewWidth = arrangement.previewWidths[index];
        const auto size = switcherThumbnailSize(previewWidth, arrangement.layout.previewHeight, quality_);
        const auto key = WindowThumbnailProvider::cacheKey(record, size.width, size.height);
        // An image of exactly this size is preferred; failing that, the last one known for the
        // window fills the card until a fresh one arrives.
        auto thumbnail = provider.cachedThumbnail(key);
        if (!thumbnail)
            thumbnail = provider.lastKnownThumbnail(key, record);
        presentation.cards.push_back({
            .record = record,
            .title = WindowInventory::cardTitle(record),
            .icon = surroundings_.icons.of(record.processID),
            .previewWidth = previewWidth,
            .thumbnail = std::move(thumbnail),
            .selected = index == selectedIndex_,
        });
        // Kept in card order, so that requestThumbnails() can pair each size with its window and
        // ask for the size the cache key was made from.
        thumbnailSizes.push_back(size);
    }
    // Read out now, since the presentation is moved away on the next line.
    const auto id = presentation.id;
    presentation_.set(std::move(presentation));

    // Fresh pictures are asked for on the next turn, once the panel is on
    // screen, so that the showing does not wait for fifty requests.
    controller_.runOnMain(whileAlive(controller_.weak_from_this(), &WindowAgentController::switcherPanel,
                                     [id, sizes = std::move(thumbnailSizes)](SwitcherPanel& panel) {
                                         panel.requestThumbnails(id, sizes);
                                     }));
}

// Each picture finds its card by presentation, place and window, or is
// dropped; a presentation already replaced asks for none.
void SwitcherPanel::requestThumbnails(std::uint64_t presentationID, const std::vector<vantrel::core::Size>& sizes)
{
    const auto& current = presentation_.get();
    if (!current || current->id != presentationID)
        return;
    auto& provider = controller_.thumbnailProvider();
    // Held weakly, so that a request still pending does not keep the controller alive.
    const auto weak = controller_.weak_from_this();
    for (std::size_t index = 0; index < windows_.size() && index < sizes.size(); ++index) {
        const auto windowID = windows_[index].windowID;
        provider.requestThumbnail(
            windows_[index], sizes[index].width, sizes[index].height,
            whileAlive(weak, &WindowAgentController::switcherPanel,
                       [presentationID, index, windowID](SwitcherPanel& panel, platform::SharedImage image) {
                           panel.thumbnailArrived(presentationID, index, windowID, std::move(image));
                       }));
    }
}

// Publishes a changed copy under the same id, so pictures still on their way to these cards are
// accepted.
void SwitcherPanel::publishSelection()
{
    if (!presentation_.get())
        return;
    auto presentation = *presentation_.get();
    for (std::size_t index = 0; index < presentation.cards.size(); ++index)
        presentation.cards[index].selected = index == selectedIndex_;
    presentation.selectedIndex = selectedIndex_;
    presentation_.set(std::move(presentation));
}

// An empty result leaves the card as it is.
void SwitcherPanel::thumbnailArrived(std::uint64_t presentationID, std::size_t index, std::uint32_t windowID,
                                     platform::SharedImage image)
{
    // The window ID is compared as well as the place, so a picture can only reach the card of the
    // window it was taken for.
    const auto& current = presentation_.get();
    if (!image || !current || current->id != presentationID || index >= current->cards.size() ||
        current->cards[index].record.windowID != windowID)
        return;
    auto presentation = *current;
    presentation.cards[index].thumbnail = std::move(image);
    presentation_.set(std::move(presentation));
}

// Width divided by height for each window, from whatever picture the caches hold; no capture is
// asked for here.
std::vector<double> SwitcherPanel::aspects() const
{
    auto& provider = controller_.thumbnailProvider();
    std::vector<double> result;
    result.reserve(windows_.size());
    for (const auto& record : windows_) {
        const auto key = WindowThumbnailProvider::cacheKey(record, aspectProbeWidth, aspectProbeHeight);
        auto image = provider.cachedThumbnail(key);
        if (!image)
            image = provider.lastKnownThumbnail(key, record);
        // An image of one pixel or less either way tells no shape and takes the default, which
        // also rules out a division by zero. An image of 800 by 500 gives 1.6.
        result.push_back(image && image->width > 1 && image->height > 1
                             ? static_cast<double>(image->width) / image->height
                             : defaultSwitcherAspect);
    }
    return result;
}

} // namespace tervalin::window_agent
