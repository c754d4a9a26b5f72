// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorImage.h"
#include "Tervalin/Editor/EditorWindow.h"
#include "Tervalin/Editor/ScreenshotAnnotation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app::testing {

// A picture of one colour (0xAARRGGBB, premultiplied), points = pixels.
EditorImage solidImage(int width, int height, std::uint32_t pixel = 0xff336699);
// A picture whose every pixel tells its place: red = x, green = y (mod 256).
EditorImage coordinateImage(int width, int height);

// An annotation of `tool` from `start` to `end` with a fresh id.
ScreenshotAnnotation annotation(EditorTool tool, Point start, Point end, std::string id = {});
ScreenshotAnnotation pencil(std::vector<Point> points, std::string id = {});

// A window as a window system keeps it, for the registry and the
// controller: key and minimised states, and what was asked of it.
class SimEditorWindow final : public EditorWindow, public std::enable_shared_from_this<SimEditorWindow> {
public:
    bool isKey() const override { return key; }
    bool isMinimized() const override { return minimized; }
    void bringForward() override
    {
        minimized = false;
        ++broughtForward;
        if (onBroughtForward)
            onBroughtForward(*this);
    }
    void close() override
    {
        // The window system keeps a closing window until its close is done,
        // whoever lets go of it meanwhile.
        const auto closing = shared_from_this();
        ++closes;
        if (onClose)
            onClose();
    }
    void minimize() override { minimized = true; }
    void zoom() override { zoomed = !zoomed; }

    bool key = false;
    bool minimized = false;
    bool zoomed = false;
    int broughtForward = 0;
    int closes = 0;
    // What the window system does on close (tell the window's delegate).
    std::function<void()> onClose;
    std::function<void(SimEditorWindow&)> onBroughtForward;
};

} // namespace tervalin::app::testing
