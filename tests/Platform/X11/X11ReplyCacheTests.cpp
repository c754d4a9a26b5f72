// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/X11/X11ReplyCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace platform {
namespace {

// The word of a server the test speaks for: a number it moves on, and the
// windows it hears of.
struct ScriptedSource : X11ReplyCache::Source {
    std::optional<std::uint64_t> generationFor(xcb_window_t window) override
    {
        if (heard.count(window) == 0)
            return std::nullopt;
        return generation;
    }

    std::uint64_t generation = 1;
    std::set<xcb_window_t> heard{1, 2};
};

X11PropertyValue title(const std::string& text) { return {31, 8, text}; }

// The text of a kept answer; "(none)" for no such property, nothing when
// nothing was kept.
std::optional<std::string> keptText(const X11ReplyCache::Lookup<std::optional<X11PropertyValue>>& found)
{
    if (!found.kept)
        return std::nullopt;
    return *found.kept ? (*found.kept)->bytes : "(none)";
}

TEST(X11ReplyCacheTest, AnAnswerServesUntilTheServerTellsOfAChangeAndNeverAfter)
{
    auto source = std::make_shared<ScriptedSource>();
    X11ReplyCache cache(source);
    constexpr xcb_atom_t name = 39;

    auto first = cache.property(1, name);
    ASSERT_FALSE(first.kept);
    ASSERT_TRUE(first.ticket);
    cache.keepProperty(*first.ticket, 1, name, title("Old"));
    EXPECT_EQ(keptText(cache.property(1, name)), "Old");
    // That the window has no such property is an answer too.
    cache.keepProperty(*cache.property(2, name).ticket, 2, name, std::nullopt);
    EXPECT_EQ(keptText(cache.property(2, name)), "(none)");

    // Asked before a change, answered after it: what came may be either,
    // and serves nobody.
    const auto asked = cache.property(1, 40);
    ++source->generation;
    EXPECT_FALSE(cache.property(1, name).kept) << "kept before the change";
    cache.keepProperty(*asked.ticket, 1, 40, title("Either"));
    EXPECT_FALSE(cache.property(1, 40).kept);

    // A window the server does not tell of is asked every time.
    EXPECT_FALSE(cache.property(3, name).kept);
    EXPECT_FALSE(cache.property(3, name).ticket);
}

TEST(X11ReplyCacheTest, AWindowsPlaceIsKeptApartFromItsSizeAndItsAttributes)
{
    auto source = std::make_shared<ScriptedSource>();
    X11ReplyCache cache(source);
    xcb_get_geometry_reply_t size{};
    size.width = 640;
    size.height = 480;
    cache.keepGeometry(*cache.geometry(1).ticket, 1, size);
    xcb_translate_coordinates_reply_t place{};
    place.dst_x = 30;
    place.dst_y = 40;
    cache.keepPosition(*cache.position(1).ticket, 1, place);

    ASSERT_TRUE(cache.geometry(1).kept);
    EXPECT_EQ(cache.geometry(1).kept->width, 640);
    ASSERT_TRUE(cache.position(1).kept);
    EXPECT_EQ(cache.position(1).kept->dst_y, 40);
    EXPECT_FALSE(cache.attributes(1).kept);
    EXPECT_FALSE(cache.geometry(2).kept);

    ++source->generation;
    EXPECT_FALSE(cache.geometry(1).kept);
    EXPECT_FALSE(cache.position(1).kept);
}

} // namespace
} // namespace platform
