// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Preview/TaskbarPreview.h"

#include "TervalinWindowAgent/Inventory/ApplicationIcons.h"
#include "TervalinWindowAgent/Inventory/DisplayLookup.h"
#include "TervalinWindowAgent/Inventory/ScreenSpace.h"
#include "TervalinWindowAgent/Inventory/WindowInventory.h"
#include "TervalinWindowAgent/Preview/TaskbarPreviewLayout.h"
#include "TervalinWindowAgent/Snapping/SnapDisplays.h"
#include "TervalinWindowAgent/Taskbar/WindowActivation.h"
#include "TervalinWindowAgent/Thumbnails/WindowThumbnailProvider.h"
#include "TervalinWindowAgent/WhileAlive.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "VantrelCore/Geometry/ScreenPoints.h"
#include "VantrelCore/Geometry/TaskbarLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tervalin::window_agent {

using vantrel::core::Point;
using vantrel::core::Rect;
using vantrel::core::Size;
using vantrel::core::TaskbarLayout;
using vantrel::core::VantrelWindowRecord;

namespace {

// Shows a panel of window cards beside the taskbar strip and keeps it current until it is hidden.
// A request is resolved inside a submitted action, then handed to the main queue, where present()
// drops it if it is stale and presentCards() fills the panel. Cards start with cached pictures,
// and fresh ones arrive later through applyThumbnail(). The signature, anchor, display and frame
// describe the one preview on show, so hiding clears them together, and late callbacks compare the
// signature or the hovered window before they change anything.
constexpr auto feature = &WindowAgentController::taskbarPreview;

bool previewsOn(const vantrel::core::VantrelConfig& config)
{
    return config.windowsMode && config.taskbar.enabled && config.taskbar.hoverPreview;
}

std::vector<double> cardWidths(const std::vector<PreviewCard>& cards)
{
    std::vector<double> widths;
    for (const auto& card : cards)
        widths.push_back(card.preferredWidth);
    return widths;
}

std::optional<Size> imageSize(const platform::SharedImage& image)
{
    if (!image)
        return std::nullopt;
    return Size{static_cast<double>(image->width), static_cast<double>(image->height)};
}

} // namespace

// Both callbacks hold a bare this, which relies on tracking_ being a member: its destructor
// cancels its timers, so they do not fire once the preview has gone.
TaskbarPreview::TaskbarPreview(WindowAgentController& controller)
    : controller_(controller)
    , tracking_(controller.backends().scheduler, [this] { return pointerInKeepAliveRegions(); },
                [this] { hideTaskbarPreview(); })
{
}

TaskbarPreview::~TaskbarPreview() { autoHide_.cancel(); }

void TaskbarPreview::showTaskbarPreview(vantrel::core::TaskbarPreviewRequest request, vantrel::ipc::BoolReply reply)
{
    controller_.submitAction("TaskbarPreview", [&controller = controller_, request = std::move(request),
                                                reply = std::move(reply)]() mutable {
        const auto weak = controller.weak_from_this();
        // Read when the action runs, not when the request was made, so switching previews off in
        // between closes an open panel and answers false.
        if (!previewsOn(controller.currentConfig())) {
            controller.runOnMain(whileAlive(weak, feature, [reply = std::move(reply)](TaskbarPreview& preview) {
                preview.hideTaskbarPreview();
                reply(false);
            }));
            return;
        }
        // Minimised windows are included, and the callback lets the resolver ask whether
        // Accessibility can find the window a record names.
        auto resolved = resolveTaskbarPreview(request, controller.currentInventory(true),
                                              [&](const VantrelWindowRecord& record) {
                                                  return controller.axWindow(record).has_value();
                                              });
        controller.runOnMain(whileAlive(weak, feature,
                                        [generation = controller.runningActionGeneration(),
                                         resolved = std::move(resolved),
                                         reply = std::move(reply)](TaskbarPreview& preview) {
                                            preview.present(generation, resolved, reply);
                                        }));
    });
}

void TaskbarPreview::present(std::uint64_t generation, const ResolvedTaskbarPreview& resolved,
                             const vantrel::ipc::BoolReply& reply)
{
    // The generation was taken while the action ran. If it has moved on, the panel is left alone,
    // because what is on show may belong to a newer request. An empty result further down is a
    // current answer, so that one does close the panel.
    if (generation != controller_.actionGeneration() || !controller_.currentConfig().windowsMode)
        return reply(false);
    if (resolved.windows.empty()) {
        hideTaskbarPreview();
        return reply(false);
    }
    presentCards(resolved);
    reply(true);
}

// Without a display to show it on, nothing is shown or changed.
void TaskbarPreview::presentCards(const ResolvedTaskbarPreview& resolved)
{
    const auto& backends = controller_.backends();
    const auto pointer = pointerInScreenSpace(backends.pointer, backends.displays);
    const auto screens = backends.displays.screens();
    if (!pointer || screens.empty())
        return;
    const auto onScreen = std::find_if(screens.begin(), screens.end(), [&](const platform::DisplayScreen& screen) {
        return screenRect(screen.frame).contains(*pointer);
    });
    // A pointer that lies in no screen's frame falls back to the first screen, which is why an
    // empty list has to return earlier.
    const auto& screen = onScreen != screens.end() ? *onScreen : screens.front();
    const auto displayID = DisplayLookup::displayIDString(screen);
    if (!displayID)
        return;

    const auto config = controller_.currentConfig();
    // Cards are sized in the display's points.
    const Rect usable = vantrel::core::ScreenPoints(screen).toPoints(
        usableFrameOf(screen, *displayID, config, availableDisplayIDs(screens)));
    const auto hoveredID = resolved.hoveredWindowID;
    const auto windows =
        TaskbarPreviewLayout::cards(resolved.windows, hoveredID, TaskbarPreviewLayout::cardCap(usable.width()));
    const auto signature = TaskbarPreviewLayout::signature(*displayID, config.taskbar.position, hoveredID, windows);
    // The same preview is already up, so only its timers start again. The panel keeps its first
    // anchor and its presentation id, and no pictures are requested anew.
    if (signature == signature_ && isVisible()) {
        tracking_.start();
        scheduleAutoHide(hoveredID);
        return;
    }
    // These four are set before publish(), which places the panel from anchor_ and displayID_, and
    // before the picture requests, whose replies are checked against signature_.
    hoveredWindowID_ = hoveredID;
    signature_ = signature;
    anchor_ = pointer;
    displayID_ = displayID;

    const ApplicationIcons icons(backends.workspace);
    auto& provider = controller_.thumbnailProvider();
    std::vector<PreviewCard> cards;
    for (const auto& record : windows) {
        const auto key = WindowThumbnailProvider::cacheKey(record, TaskbarPreviewLayout::thumbnailWidth,
                                                           TaskbarPreviewLayout::thumbnailHeight);
        // The picture cached under this key comes first, then the last one known for the window.
        // With neither, the card starts without a picture and cardWidth() gets no size.
        auto thumbnail = provider.cachedThumbnail(key);
        if (!thumbnail)
            thumbnail = provider.lastKnownThumbnail(key, record);
        const double width = TaskbarPreviewLayout::cardWidth(imageSize(thumbnail));
        cards.push_back({
            .record = record,
            .title = WindowInventory::cardTitle(record),
            .icon = icons.of(record.processID),
            .thumbnail = std::move(thumbnail),
            .selected = record.windowID == hoveredID,
            .preferredWidth = width,
        });
    }
    // Published before any picture is requested, since applyThumbnail() drops an image when there
    // is no presentation to put it in.
    publish(std::move(cards), true);
    tracking_.start();
    scheduleAutoHide(hoveredID);

    // A fresh picture for every card, even one with a fresh cached picture;
    // one that arrives after the preview moved on is dropped.
    const auto weak = controller_.weak_from_this();
    for (const auto& record : windows) {
        provider.requestThumbnail(
            record, TaskbarPreviewLayout::thumbnailWidth, TaskbarPreviewLayout::thumbnailHeight,
            whileAlive(weak, feature,
                       [windowID = record.windowID, signature](TaskbarPreview& preview, platform::SharedImage image) {
                           preview.applyThumbnail(windowID, signature, std::move(image));
                       }));
    }
}

// Sizes the panel from the cards' preferred widths and replaces the presentation as a whole. New
// cards take a new id, while a changed picture keeps the old one: with the counter at 7, new cards
// go out as 7, and a picture arriving afterwards is published under 7 again.
void TaskbarPreview::publish(std::vector<PreviewCard> cards, bool newCards)
{
    const Size size = TaskbarPreviewLayout::panelSize(cardWidths(cards));
    // If the display can no longer be found, the panel keeps its old origin and takes only the new
    // size. The zero origin is for a panel that has no frame yet.
    if (auto placed = placedFrame(size))
        panelFrame_ = placed;
    else if (panelFrame_)
        panelFrame_ = Rect(panelFrame_->origin, size);
    else
        panelFrame_ = Rect({}, size);
    // This refers to the value about to be replaced. Its id is read while the new presentation is
    // being built, before set() runs.
    const auto& current = presentation_.get();
    presentation_.set(TaskbarPreviewPresentation{
        .id = newCards || !current ? nextPresentationID_++ : current->id,
        .cards = std::move(cards),
        .frame = panelGeometry(*panelFrame_, controller_.backends().displays),
    });
}

// Beside the strip, centred on the pointer along it, kept inside the
// display's visible frame.
std::optional<Rect> TaskbarPreview::placedFrame(Size size) const
{
    if (!displayID_ || !anchor_)
        return std::nullopt;
    const auto screen = screenNamed(*displayID_, controller_.backends().displays);
    if (!screen)
        return std::nullopt;
    // The size is already in points, but the anchor and the screen's frames are not. They are
    // converted for the layout, and the result is converted back to match panelFrame_.
    const vantrel::core::ScreenPoints points(*screen);
    return points.toPixels(TaskbarLayout::previewFrame(size, points.toPoints(*anchor_),
                                                       points.toPoints(screenRect(screen->frame)),
                                                       points.toPoints(screenRect(screen->visibleFrame)),
                                                       controller_.currentConfig().taskbar.position));
}

// A pointer the desktop cannot place is no sign that the user moved away.
bool TaskbarPreview::pointerInKeepAliveRegions() const
{
    if (pointerOverPanel_)
        return true;
    const auto& backends = controller_.backends();
    const auto pointer = pointerInScreenSpace(backends.pointer, backends.displays);
    if (!pointer)
        return true;
    // With no panel placed there is no region to be inside. Answering false lets the tracking's
    // grace run out and hide whatever is left.
    if (!displayID_ || !anchor_ || !panelFrame_)
        return false;
    const auto screen = screenNamed(*displayID_, backends.displays);
    if (!screen)
        return false;
    const vantrel::core::ScreenPoints points(*screen);
    // The regions are built from the stored anchor, not from the pointer's present place, so the
    // corridor stays put while the pointer crosses it towards the panel.
    const auto regions = TaskbarLayout::previewKeepAliveRegions(
        points.toPoints(*panelFrame_), points.toPoints(*anchor_), points.toPoints(screenRect(screen->frame)),
        controller_.currentConfig().taskbar.position);
    const auto at = points.toPoints(*pointer);
    return regions.panel.contains(at) || regions.corridor.contains(at);
}

// Sets one deadline for the whole preview, replacing the one before. It runs on even while the
// pointer rests on the panel, and only another showing restarts it. The window ID is compared at
// the end, so a deadline set for one window does not hide a preview that now belongs to another.
void TaskbarPreview::scheduleAutoHide(std::uint32_t windowID)
{
    autoHide_.cancel();
    autoHide_ = controller_.backends().scheduler.mainQueue()->asyncAfter(
        autoHideDelay, whileAlive(controller_.weak_from_this(), feature, [windowID](TaskbarPreview& preview) {
            if (preview.hoveredWindowID_ == windowID)
                preview.hideTaskbarPreview();
        }));
}

void TaskbarPreview::hideTaskbarPreview()
{
    autoHide_.cancel();
    autoHide_ = {};
    tracking_.stop();
    hoveredWindowID_.reset();
    signature_.reset();
    anchor_.reset();
    displayID_.reset();
    panelFrame_.reset();
    // Left at true, this would make pointerInKeepAliveRegions() hold the next preview open
    // wherever the pointer was.
    pointerOverPanel_ = false;
    // Hiding may be asked for repeatedly, and a preview that is already hidden is not published
    // again.
    if (presentation_.get())
        presentation_.set(std::nullopt);
}

void TaskbarPreview::applyThumbnail(std::uint32_t windowID, const std::string& signature, platform::SharedImage image)
{
    const auto& current = presentation_.get();
    // The same window can appear in a later preview, so the window ID alone does not prove that
    // the picture belongs here. A signature that was reset matches no request.
    if (!image || !current || signature_ != signature)
        return;
    auto cards = current->cards;
    const auto card = std::find_if(cards.begin(), cards.end(),
                                   [&](const PreviewCard& candidate) { return candidate.record.windowID == windowID; });
    if (card == cards.end())
        return;
    // A card of width 200 whose new picture gives 200.4 stays at 200 and the panel keeps its size,
    // while 201 is taken over. The picture itself is replaced in both cases.
    const double width = TaskbarPreviewLayout::cardWidth(imageSize(image));
    card->thumbnail = std::move(image);
    // Only a width that really changed lays the panel out again.
    if (std::abs(width - card->preferredWidth) > 0.5)
        card->preferredWidth = width;
    publish(std::move(cards), false);
}

// The record is taken by value because hiding discards the cards, and with them the record a
// caller may have passed from one.
void TaskbarPreview::activateWindow(VantrelWindowRecord record)
{
    hideTaskbarPreview();
    controller_.submitAction("TaskbarPreviewActivate", [&controller = controller_, record = std::move(record)] {
        auto& activation = controller.activation();
        if (const auto current = activation.currentOrSentRecord(record))
            activation.bringForward(*current);
    });
}

// A window that closed by itself meanwhile needs no closing: nothing else
// is closed in its place.
void TaskbarPreview::closeWindow(VantrelWindowRecord record)
{
    // The card goes at once, without waiting for the action that closes the window.
    removeCard(record.windowID);
    controller_.submitAction("TaskbarPreviewClose", [&controller = controller_, record = std::move(record)] {
        if (const auto current = controller.currentRecord(record))
            controller.closeWindow(*current);
    });
}

void TaskbarPreview::removeCard(std::uint32_t windowID)
{
    const auto& current = presentation_.get();
    if (!current)
        return;
    // Edited as a copy, because the published presentation is only ever replaced whole through
    // set().
    auto cards = current->cards;
    std::erase_if(cards, [&](const PreviewCard& card) { return card.record.windowID == windowID; });
    if (cards.empty())
        return hideTaskbarPreview();
    // Placed again from the same pointer: a narrower panel stays centred on
    // it.
    publish(std::move(cards), true);
    // The cards no longer match the signature they were shown under. Clearing it makes the next
    // request build the panel afresh instead of taking the shortcut in presentCards().
    signature_.reset();
}

// Only notes the state. The tracking reads it at its next tick or grace check, so leaving the
// panel does not hide it at once.
void TaskbarPreview::setPointerOverPanel(bool inside) { pointerOverPanel_ = inside; }

} // namespace tervalin::window_agent
