// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Snapping/SnapAssist.h"

#include "TervalinWindowAgent/Accessibility/AccessibilityAccess.h"
#include "TervalinWindowAgent/Inventory/ApplicationIcons.h"
#include "TervalinWindowAgent/Inventory/ScreenSpace.h"
#include "TervalinWindowAgent/Inventory/WindowInventory.h"
#include "TervalinWindowAgent/Snapping/SnapFrameFitting.h"
#include "TervalinWindowAgent/Snapping/SnapPanelPlacement.h"
#include "TervalinWindowAgent/Snapping/WindowSnapping.h"
#include "TervalinWindowAgent/Taskbar/WindowActivation.h"
#include "TervalinWindowAgent/Thumbnails/WindowThumbnailProvider.h"
#include "TervalinWindowAgent/WhileAlive.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "VantrelCore/Geometry/SnapGeometry.h"

#include <algorithm>
#include <utility>

namespace tervalin::window_agent {

using vantrel::core::Rect;
using vantrel::core::SnapZone;
using vantrel::core::VantrelWindowRecord;

namespace {

// Offers other open windows as cards after a snap, and puts the chosen one into the offered zone.
// An offer gathers the zone, its frame and the candidate windows, then hands them to the main
// thread, where they become the current presentation with its dismissal monitors. Thumbnails
// arrive later and are matched to that presentation by its id. Choosing a card closes the panel
// first and then submits an action that brings the window forward and moves it. When a snap leads
// to no offer, a dismissal is posted instead, so that a panel from an earlier snap does not
// linger.
constexpr double minimumPanelWidth = 220;
constexpr double panelInsets = 28;

constexpr auto feature = &WindowAgentController::snapAssist;

} // namespace

SnapAssist::SnapAssist(WindowAgentController& controller) : controller_(controller), monitors_(controller.backends())
{
}

// Fits the row of cards between a lower and an upper bound, the lower one winning. No cards give a
// row of 28, raised to 220. A zone 960 wide caps the row at 932; one 200 wide would cap it at 172,
// so the cap becomes 220 and the panel is wider than the zone.
double SnapAssist::panelWidth(std::size_t cards, double zoneWidth)
{
    const double count = static_cast<double>(cards);
    // There is one gap fewer than there are cards; the test for zero keeps an empty row from
    // subtracting a gap.
    const double row = count * cardWidth + (cards > 0 ? (count - 1) * cardSpacing : 0) + panelInsets;
    return std::min(std::max(row, minimumPanelWidth), std::max(zoneWidth - panelInsets, minimumPanelWidth));
}

void SnapAssist::offerSnapAssist(const SnapZone& zone, std::uint32_t snappedWindowID)
{
    const auto config = controller_.currentConfig();
    // The offer is for the zone derived from the snapped one, and some zones have none.
    const auto offered = vantrel::core::snapAssistZone(zone);
    if (!config.snapping.snapAssist || !offered)
        return postDismissal();
    const auto zoneFrame =
        vantrel::core::frameForSnapZone(*offered, controller_.snapping().snapScreenGeometries(), config.snapping.gap);
    if (!zoneFrame)
        return postDismissal();
    auto offeredWindows = candidates(snappedWindowID);
    if (offeredWindows.empty())
        return postDismissal();
    // Everything the panel needs is computed here and moved across, with the generation by which
    // present recognises an offer that has become stale.
    controller_.runOnMain(whileAlive(controller_.weak_from_this(), feature,
                                     [generation = controller_.runningActionGeneration(),
                                      offeredWindows = std::move(offeredWindows), zone = *offered,
                                      frame = *zoneFrame](SnapAssist& assist) {
                                         assist.present(generation, offeredWindows, zone, frame);
                                     }));
}

// The other windows that are open and not minimised, in inventory order:
// from every display, unless the inventory's own scope keeps to one.
std::vector<VantrelWindowRecord> SnapAssist::candidates(std::uint32_t snappedWindowID)
{
    std::vector<VantrelWindowRecord> offered;
    for (auto& record : controller_.currentInventory(false)) {
        if (record.windowID == snappedWindowID || record.isMinimized)
            continue;
        offered.push_back(std::move(record));
        // Counted after the filter, so the snapped window and minimised ones use up no card.
        if (offered.size() == maximumCards)
            break;
    }
    return offered;
}

void SnapAssist::postDismissal()
{
    controller_.runOnMain(
        whileAlive(controller_.weak_from_this(), feature, [](SnapAssist& assist) { assist.dismissSnapAssist(); }));
}

// An offer a configuration change overtook leaves the panel as it is.
void SnapAssist::present(std::uint64_t generation, const std::vector<VantrelWindowRecord>& candidates,
                         const SnapZone& zone, const Rect& zoneFrame)
{
    if (generation != controller_.actionGeneration() || !controller_.currentConfig().windowsMode)
        return;
    // The monitors of an earlier panel go before new ones are installed below.
    monitors_.remove();

    const auto& backends = controller_.backends();
    const ApplicationIcons icons(backends.workspace);
    auto& provider = controller_.thumbnailProvider();
    std::vector<AssistCard> cards;
    for (const auto& record : candidates) {
        if (cards.size() == maximumCards)
            break;
        // Only a fresh picture: an old one may show the window elsewhere.
        cards.push_back({
            .record = record,
            .title = WindowInventory::cardTitle(record),
            .icon = icons.of(record.processID),
            .thumbnail = provider.cachedThumbnail(WindowThumbnailProvider::cacheKey(record, thumbnailWidth,
                                                                                    thumbnailHeight)),
        });
    }
    // Sized in the points of the zone's display.
    const double scale = snapPanelScale(zoneFrame, backends.displays);
    // The zone's width is divided by the scale before it limits the row: 1920 at scale 2 counts as
    // 960, which leaves at most 932 for the cards.
    const vantrel::core::Size size{panelWidth(cards.size(), zoneFrame.width() / scale), panelHeight};
    const Rect frame = snapPanelFrame(
        size,
        [&zoneFrame](vantrel::core::Size pixels, double) {
            // Centres the panel in the zone, using the size handed in here and not the unscaled
            // one above.
            return vantrel::core::Point{zoneFrame.midX() - pixels.width / 2, zoneFrame.midY() - pixels.height / 2};
        },
        zoneFrame, backends.displays);
    const Rect geometry = panelGeometry(frame, backends.displays);
    // A new id for each presentation lets a picture requested for an earlier panel be told apart,
    // even when both show the same window.
    const auto id = nextPresentationID_++;
    // A copy for the requests below, since the cards themselves are moved into the presentation.
    // The presentation is set before anything is requested, so that an arriving picture finds its
    // card.
    const auto shown = cards;
    presentation_.set(SnapAssistPresentation{.id = id, .cards = std::move(cards), .zone = zone, .frame = geometry});
    monitors_.install(geometry, [this] { dismissSnapAssist(); });

    // Asked for even when the cache held one.
    const auto weak = controller_.weak_from_this();
    for (const auto& card : shown) {
        provider.requestThumbnail(card.record, thumbnailWidth, thumbnailHeight,
                                  whileAlive(weak, feature, [id, windowID = card.record.windowID](
                                                                SnapAssist& assist, platform::SharedImage image) {
                                      assist.thumbnailArrived(id, windowID, std::move(image));
                                  }));
    }
}

// Drops an empty image, and one whose panel has been closed or replaced since the request.
// Otherwise the presentation is copied, the one card changed and the whole set again, which
// replaces a cached picture with the newer one.
void SnapAssist::thumbnailArrived(std::uint64_t presentationID, std::uint32_t windowID, platform::SharedImage image)
{
    const auto& current = presentation_.get();
    if (!image || !current || current->id != presentationID)
        return;
    auto presentation = *current;
    const auto card =
        std::find_if(presentation.cards.begin(), presentation.cards.end(),
                     [&](const AssistCard& candidate) { return candidate.record.windowID == windowID; });
    if (card == presentation.cards.end())
        return;
    card->thumbnail = std::move(image);
    presentation_.set(std::move(presentation));
}

void SnapAssist::dismissSnapAssist()
{
    monitors_.remove();
    // Dismissals are also posted when no panel is up; the presentation is then not set again.
    if (presentation_.get())
        presentation_.set(std::nullopt);
}

void SnapAssist::chooseCard(std::size_t index)
{
    const auto& current = presentation_.get();
    if (!current || index >= current->cards.size())
        return;
    // Record and zone are copied before the dismissal, because current refers to the presentation
    // that the dismissal clears.
    const auto record = current->cards[index].record;
    const auto zone = current->zone;
    dismissSnapAssist();
    controller_.submitAction("AcceptSnapAssist", [&controller = controller_, record, zone] {
        controller.snapAssist().acceptSnapAssist(record, zone);
    });
}

// Gives up with false at the first step that fails. The window is brought forward before its frame
// is read and set, so a failure after that point leaves it in front but unmoved.
bool SnapAssist::acceptSnapAssist(const VantrelWindowRecord& card, const SnapZone& zone)
{
    // Like every action, a stale one touches nothing.
    if (!controller_.currentConfig().windowsMode)
        return false;
    const auto record = controller_.activation().currentOrSentRecord(card);
    if (!record || controller_.activation().bringForward(*record) == BroughtForward::no)
        return false;
    const auto window = controller_.axWindow(*record);
    if (!window)
        return false;
    // The frame before the move, recorded below as the one to go back to when the window is
    // dragged away.
    const auto current = controller_.accessibility().frame(*window);
    if (!current)
        return false;

    auto& snapping = controller_.snapping();
    // Screens, gap and zone frame are worked out again instead of being carried over from the
    // offer, as displays or configuration may have changed while the panel was open.
    const auto screens = snapping.snapScreenGeometries();
    const auto gap = controller_.currentConfig().snapping.gap;
    const auto zoneFrame = vantrel::core::frameForSnapZone(zone, screens, gap);
    if (!zoneFrame)
        return false;
    const Rect target =
        snapping.clampedSnapFrame(zone.region, *window, *zoneFrame, snapZoneBounds(zone.screenID, screens, gap));
    // Not a snap of its own: the accepted window makes no new offer.
    return snapping.recordPreSnapFrameAndSetFrame(record->windowID, *current, *window, target);
}

} // namespace tervalin::window_agent
