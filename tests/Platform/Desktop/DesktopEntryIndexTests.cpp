// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/DesktopEntryIndex.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

const DesktopEntryIndex index({
    {"org.gnome.Nautilus", "Files", std::nullopt, "org.gnome.Nautilus"},
    {"debian-xterm", "XTerm", "XTerm", "mini.xterm"},
    {"xterm", "XTerm (plain)", std::nullopt, std::nullopt},
    {"firefox-esr", "Firefox ESR", "Firefox-esr", "firefox-esr"},
    {"org.example.Editor", "Editor", std::nullopt, std::nullopt},
});

struct WindowCase {
    std::string instance;
    std::string className;
    std::optional<std::string> gtkApplicationId;
    std::optional<std::string> expected;
};

class DesktopEntryIndexMatch : public ::testing::TestWithParam<WindowCase> {};

TEST_P(DesktopEntryIndexMatch, FindsTheWindowsApplication)
{
    const auto& window = GetParam();
    const auto* entry = index.match(window.instance, window.className, window.gtkApplicationId);
    EXPECT_EQ(entry ? std::optional(entry->id) : std::nullopt, window.expected)
        << window.instance << "/" << window.className;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DesktopEntryIndexMatch,
    ::testing::Values(
        // The GTK application id wins over everything else.
        WindowCase{"org.example.Editor", "Editor", "org.gnome.Nautilus", "org.gnome.Nautilus"},
        // StartupWMClass before an id that only looks alike.
        WindowCase{"xterm", "XTerm", std::nullopt, "debian-xterm"},
        WindowCase{"Navigator", "Firefox-esr", std::nullopt, "firefox-esr"},
        // The id, whatever its case, or its last component.
        WindowCase{"org.example.editor", "", std::nullopt, "org.example.Editor"},
        WindowCase{"nautilus", "Nautilus", std::nullopt, "org.gnome.Nautilus"},
        // A GTK id that names no entry falls back to the class.
        WindowCase{"editor", "Editor", "org.example.Missing", "org.example.Editor"},
        WindowCase{"recorder", "Recorder", std::nullopt, std::nullopt}));

} // namespace
} // namespace platform
