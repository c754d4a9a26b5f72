// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/TervalinWindowAgent/WindowAgentTestWorld.h"

#include <gtest/gtest.h>

#include <sys/types.h>

namespace tervalin::window_agent::testing {

// A controller in Windows mode over three windows of two applications: the
// editor's "notes" in front of its "draft", both 800 by 600, and the
// browser's "page" behind them, 1600 points wide from the top left below a
// 25-point menu bar and `pageHeight` high. Nothing is active yet: each test
// sets its screens first.
class ThreeWindowTest : public ::testing::Test {
protected:
    explicit ThreeWindowTest(double pageHeight = 1000)
        : page(desktop.openWindow(browser, {.title = "page", .frame = {{0, 25}, {1600, pageHeight}}}))
    {
    }

    ControllerWorld w;
    platform::SimDesktop& desktop = w.world.desktop;
    pid_t editor = desktop.launch(
        {.bundleIdentifier = "org.example.Editor", .localizedName = "Editor", .icon = "accessories-text-editor"});
    pid_t browser = desktop.launch({.bundleIdentifier = "org.example.Browser", .localizedName = "Browser"});
    platform::SimDesktopWindow page;
    platform::SimDesktopWindow draft = desktop.openWindow(editor, {.title = "draft", .frame = {{20, 40}, {800, 600}}});
    platform::SimDesktopWindow notes = desktop.openWindow(editor, {.title = "notes", .frame = {{40, 60}, {800, 600}}});
};

} // namespace tervalin::window_agent::testing
