#include "TervalinWindowAgent/Snapping/SnapAssist.h"

#include "TervalinWindowAgent/Inventory/ScreenSpace.h"
#include "TervalinWindowAgent/Inventory/WindowInventory.h"
#include "TervalinWindowAgent/Snapping/SnapFrameFitting.h"
#include "TervalinWindowAgent/Snapping/SnapPanelPlacement.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/Accessibility/AccessibilityNames.h"
#include "VantrelCore/Geometry/SnapGeometry.h"

#include <algorithm>
#include <map>
#include <utility>

namespace tervalin::window_agent {

using vantrel::core::Rect;
using vantrel::core::SnapZone;
using vantrel::core::VantrelWindowRecord;

namespace {

constexpr double minimumPanelWidth = 220;
constexpr double panelInsets = 28;

// Runs `work` with Snap Assist while the controller lives.
template <typename Work>
auto withSnapAssist(std::weak_ptr<WindowAgentController> weak, Work work)
{
    return [weak = std::move(weak), work = std::move(work)]() mutable {
        if (auto controller = weak.lock())
            work(controller->snapAssist());
    };
}

} // namespace

SnapAssist::SnapAssist(WindowAgentController& controller) : controller_(controller), monitors_(controller.backends())
{
}

double SnapAssist::panelWidth(std::size_t cards, double zoneWidth)
{
    const double count = static_cast<double>(cards);
    const double row = count * cardWidth + (cards > 0 ? (count - 1) * cardSpacing : 0) + panelInsets;
    return std::min(std::max(row, minimumPanelWidth), std::max(zoneWidth - panelInsets, minimumPanelWidth));
}

void SnapAssist::offerSnapAssist(const SnapZone& zone, std::uint32_t snappedWindowID)
{
    const auto config = controller_.currentConfig();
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
    controller_.runOnMain(withSnapAssist(
        controller_.weak_from_this(), [generation = controller_.runningActionGeneration(),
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
        if (offered.size() == maximumCards)
            break;
    }
    return offered;
}

void SnapAssist::postDismissal()
{
    controller_.runOnMain(
        withSnapAssist(controller_.weak_from_this(), [](SnapAssist& assist) { assist.dismissSnapAssist(); }));
}

// An offer a configuration change overtook leaves the panel as it is.
void SnapAssist::present(std::uint64_t generation, const std::vector<VantrelWindowRecord>& candidates,
                         const SnapZone& zone, const Rect& zoneFrame)
{
    if (generation != controller_.actionGeneration() || !controller_.currentConfig().windowsMode)
        return;
    monitors_.remove();

    const auto& backends = controller_.backends();
    std::map<pid_t, std::string> icons;
    for (const auto& application : backends.workspace.runningApplications())
        icons.emplace(application.processIdentifier, application.icon.value_or(""));
    auto& provider = controller_.thumbnailProvider();
    std::vector<AssistCard> cards;
    for (const auto& record : candidates) {
        if (cards.size() == maximumCards)
            break;
        const auto icon = icons.find(record.processID);
        // Only a fresh picture: an old one may show the window elsewhere.
        cards.push_back({
            .record = record,
            .title = WindowInventory::cardTitle(record),
            .icon = icon == icons.end() ? std::nullopt : std::optional(icon->second),
            .thumbnail = provider.cachedThumbnail(WindowThumbnailProvider::cacheKey(record, thumbnailWidth,
                                                                                    thumbnailHeight)),
        });
    }
    const vantrel::core::Size size{panelWidth(cards.size(), zoneFrame.width()), panelHeight};
    const Rect frame = snapPanelFrame(size, {zoneFrame.midX() - size.width / 2, zoneFrame.midY() - size.height / 2},
                                      zoneFrame, backends.displays);
    const Rect geometry = panelGeometry(frame, backends.displays);
    const auto id = nextPresentationID_++;
    const auto shown = cards;
    presentation_.set(SnapAssistPresentation{.id = id, .cards = std::move(cards), .zone = zone, .frame = geometry});
    monitors_.install(geometry, [this] { dismissSnapAssist(); });

    // Asked for even when the cache held one.
    const std::weak_ptr<WindowAgentController> weak = controller_.weak_from_this();
    for (const auto& card : shown) {
        provider.requestThumbnail(card.record, thumbnailWidth, thumbnailHeight,
                                  [weak, id, windowID = card.record.windowID](platform::SharedImage image) {
                                      if (auto controller = weak.lock())
                                          controller->snapAssist().thumbnailArrived(id, windowID, std::move(image));
                                  });
    }
}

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
    if (presentation_.get())
        presentation_.set(std::nullopt);
}

void SnapAssist::chooseCard(std::size_t index)
{
    const auto& current = presentation_.get();
    if (!current || index >= current->cards.size())
        return;
    const auto record = current->cards[index].record;
    const auto zone = current->zone;
    dismissSnapAssist();
    controller_.submitAction("AcceptSnapAssist", [&controller = controller_, record, zone] {
        controller.snapAssist().acceptSnapAssist(record, zone);
    });
}

bool SnapAssist::acceptSnapAssist(const VantrelWindowRecord& card, const SnapZone& zone)
{
    // Like every action, a stale one touches nothing.
    if (!controller_.currentConfig().windowsMode)
        return false;
    const auto record = controller_.activation().currentOrSentRecord(card);
    if (!record)
        return false;
    auto& inventory = controller_.inventory();
    auto& access = controller_.accessibility();
    if (!inventory.runningApplication(record->processID))
        return false;
    controller_.backends().applications.activate(record->processID);
    if (record->isMinimized) {
        const auto minimized = inventory.axWindow(*record);
        if (!minimized || !access.setMinimized(*minimized, false))
            return false;
    }
    const auto window = inventory.axWindow(*record);
    if (!window)
        return false;
    const auto current = access.frame(*window);
    if (!current)
        return false;

    auto& snapping = controller_.snapping();
    const auto screens = snapping.snapScreenGeometries();
    const auto gap = controller_.currentConfig().snapping.gap;
    const auto zoneFrame = vantrel::core::frameForSnapZone(zone, screens, gap);
    if (!zoneFrame)
        return false;
    const Rect target =
        snapping.clampedSnapFrame(zone.region, *window, *zoneFrame, snapZoneBounds(zone.screenID, screens, gap));
    // Not a snap of its own: the accepted window makes no new offer.
    const bool placed = snapping.applyRecordingPreSnapFrame(record->windowID, *current, *window, target);
    access.perform(*window, platform::AccessibilityAction::raise);
    inventory.noteMostRecentlyUsed(record->windowID);
    return placed;
}

} // namespace tervalin::window_agent
