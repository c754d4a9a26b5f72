// SPDX-License-Identifier: GPL-3.0-or-later
// What every window list tells of the session's windows, run against the
// simulated desktop and the X11 one alike.

#include "tests/Platform/Desktop/Contract/ContractDesktop.h"
#include "tests/Platform/Desktop/Contract/ContractPrinting.h"

#include "Platform/Accessibility/AccessibilityNames.h"
#include "Platform/Accessibility/AccessibilityReads.h"

#include <gtest/gtest.h>

#include <ostream>

namespace platform::contract {
namespace {

// One entry of the list with every key it may hold.
struct Entry {
    // Each field is optional so that a key missing from the list differs from one that holds 0,
    // false or an empty string.
    std::optional<std::int64_t> number;
    std::optional<std::int64_t> ownerPID;
    std::optional<std::string> ownerName;
    std::optional<std::string> name;
    std::optional<std::int64_t> layer;
    std::optional<AccessibilityFrame> bounds;
    std::optional<bool> isOnScreen;
    std::optional<double> alpha;

    // Compares every field, the bounds and alpha exactly and without tolerance, so the backends
    // must report whole, unrounded positions.
    bool operator==(const Entry&) const = default;
};

// Lets a failed comparison print its entries key by key; googletest finds it because it shares the
// namespace of Entry.
std::ostream& operator<<(std::ostream& out, const Entry& entry)
{
    auto show = [&](const char* key, const auto& value) {
        out << key << '=';
        if (value)
            out << *value;
        else
            out << "(none)";
        out << ' ';
    };
    show("number", entry.number);
    show("ownerPID", entry.ownerPID);
    show("ownerName", entry.ownerName);
    show("name", entry.name);
    show("layer", entry.layer);
    // Frames are written out by their parts, as x,y widthxheight. Missing bounds print nothing,
    // unlike the other keys, which print "(none)".
    if (entry.bounds)
        out << "bounds=" << entry.bounds->origin.x << ',' << entry.bounds->origin.y << ' ' << entry.bounds->size.width
            << 'x' << entry.bounds->size.height << ' ';
    show("isOnScreen", entry.isOnScreen);
    show("alpha", entry.alpha);
    return out;
}

std::vector<Entry> entries(const WindowServerList& list, std::uint32_t options)
{
    std::vector<Entry> result;
    const auto info = list.copyWindowInfo(options);
    // No list and an empty list both come out as no entries, so a caller cannot tell them apart
    // here.
    if (!info)
        return result;
    for (const auto& value : info->asArray()) {
        Entry entry;
        // Empty when the key is missing and also when its value is no exact integer.
        auto integer = [&](std::string_view key) -> std::optional<std::int64_t> {
            const auto* found = value.find(key);
            return found ? found->exactInteger() : std::nullopt;
        };
        // The string is wrapped in an optional so that both branches of the conditional have a
        // common type with nullopt.
        auto text = [&](std::string_view key) -> std::optional<std::string> {
            const auto* found = value.find(key);
            return found ? std::optional(found->asString()) : std::nullopt;
        };
        entry.number = integer(WindowListKey::number);
        entry.ownerPID = integer(WindowListKey::ownerPID);
        entry.ownerName = text(WindowListKey::ownerName);
        entry.name = text(WindowListKey::name);
        entry.layer = integer(WindowListKey::layer);
        // The bounds may be missing as a whole, but once there they must hold all four keys, since
        // each is dereferenced unchecked.
        if (const auto* bounds = value.find(WindowListKey::bounds))
            entry.bounds = AccessibilityFrame{
                {bounds->find(WindowListRectKey::x)->asDouble(), bounds->find(WindowListRectKey::y)->asDouble()},
                {bounds->find(WindowListRectKey::width)->asDouble(), bounds->find(WindowListRectKey::height)->asDouble()}};
        if (const auto* onScreen = value.find(WindowListKey::isOnScreen))
            entry.isOnScreen = onScreen->asBool();
        if (const auto* alpha = value.find(WindowListKey::alpha))
            entry.alpha = alpha->asDouble();
        result.push_back(std::move(entry));
    }
    return result;
}

// These two overlap, from x 300 to 600 and y 200 to 430, so their stacking matters. The third
// begins at x 800, beyond the right edge of `front` at 700, and touches neither.
const AccessibilityFrame back{{100, 80}, {500, 350}};
const AccessibilityFrame front{{300, 200}, {400, 300}};
const AccessibilityFrame aside{{800, 400}, {300, 250}};

class WindowServerContract : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        // The skip returns from here, so desktop_ stays null; googletest then leaves out the test
        // body that would use it.
        if (auto reason = skipReason(GetParam()))
            GTEST_SKIP() << *reason;
        desktop_ = ContractDesktop::make(GetParam());
    }

    std::unique_ptr<ContractDesktop> desktop_;
};

TEST_P(WindowServerContract, TheListDescribesEveryWindowFrontToBack)
{
    // Windows stack in the order they are started: `back`, then `front`, then Writer's. The
    // expected list is therefore the reverse of this order.
    const auto painter = desktop_->start("Painter", {back, front});
    const auto writer = desktop_->start("Writer", {aside});
    // An application's first window is titled with its name and the second gets a number, as in
    // "Painter 2". Alpha is expected to be missing, not 1.
    auto expected = [&](const StartedApplication& application, std::size_t window, const char* owner,
                        const char* title, const AccessibilityFrame& bounds) {
        return Entry{application.windows[window], application.pid, owner, title, 0, bounds, true, std::nullopt};
    };
    const std::vector<Entry> all{expected(writer, 0, "Writer", "Writer", aside),
                                 expected(painter, 1, "Painter", "Painter 2", front),
                                 expected(painter, 0, "Painter", "Painter", back)};
    EXPECT_EQ(entries(desktop_->windowServer(), 0), all) << desktop_->logs();
    // All three windows are on screen and none is a desktop element, so either filter must leave
    // the list as it was.
    EXPECT_EQ(entries(desktop_->windowServer(), WindowListOptions::onScreenOnly), all);
    EXPECT_EQ(entries(desktop_->windowServer(), WindowListOptions::excludeDesktopElements), all);
}

TEST_P(WindowServerContract, MinimisedWindowsStayListedOffScreenAndClosedOnesLeave)
{
    const auto painter = desktop_->start("Painter", {back, front});
    const auto writer = desktop_->start("Writer", {aside});
    auto& ax = desktop_->accessibility();
    // The window is minimised through Accessibility and then looked for in the window list, so the
    // two must agree about the same window. The size check guards the call to front() below.
    const auto writerWindows =
        readAttribute<std::vector<AccessibilityElement>>(ax, ax.applicationElement(writer.pid), "AXWindows");
    ASSERT_TRUE(writerWindows && writerWindows->size() == 1);
    ASSERT_EQ(ax.setAttributeValue(writerWindows->front(), AccessibilityAttribute::minimized, true),
              AccessibilityError::success);

    // Reads the list anew on each call. The pairs keep its order, so one comparison checks
    // stacking and on-screen state together.
    auto numbersOf = [&](std::uint32_t options) {
        std::vector<std::pair<std::int64_t, bool>> numbers;
        for (const auto& entry : entries(desktop_->windowServer(), options))
            numbers.emplace_back(entry.number.value_or(0), entry.isOnScreen.value_or(false));
        return numbers;
    };
    // Writer's window started last and keeps its place at the front even while minimised.
    EXPECT_EQ(numbersOf(0), (std::vector<std::pair<std::int64_t, bool>>{
                                {writer.windows[0], false}, {painter.windows[1], true}, {painter.windows[0], true}}));
    EXPECT_EQ(numbersOf(WindowListOptions::onScreenOnly),
              (std::vector<std::pair<std::int64_t, bool>>{{painter.windows[1], true}, {painter.windows[0], true}}));

    // Closes one window of a running application, so Painter's other window stays. Killing the
    // process afterwards takes that one too, and only the minimised window is left.
    desktop_->close(painter.windows[1]);
    EXPECT_EQ(numbersOf(0),
              (std::vector<std::pair<std::int64_t, bool>>{{writer.windows[0], false}, {painter.windows[0], true}}));
    desktop_->kill(painter.pid);
    EXPECT_EQ(numbersOf(0), (std::vector<std::pair<std::int64_t, bool>>{{writer.windows[0], false}}));
}

// Runs every test once per backend, named after it; a backend that gives a skip reason is skipped,
// not failed.
INSTANTIATE_TEST_SUITE_P(Backends, WindowServerContract, ::testing::Values(Backend::sim, Backend::x11),
                         [](const auto& testInfo) { return backendName(testInfo.param); });

} // namespace
} // namespace platform::contract
