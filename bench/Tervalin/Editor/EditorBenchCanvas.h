// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the canvas benchmarks share: the 3840 × 2160 screenshot with 200
// annotations in a 1440 × 900 canvas, painted into an image.
#include "EditorBenchScreenshot.h"

#include "Tervalin/Editor/EditorColor.h"
#include "Tervalin/Editor/EditorDocument.h"
#include "Tervalin/Editor/ScreenshotEditor.h"
#include "Tervalin/Editor/Views/EditorCanvasView.h"

#include "Platform/Foundation/Identifiers/Uuid.h"

#include <QImage>
#include <QPainter>

#include <span>
#include <string>
#include <vector>

namespace tervalin::app::bench {

constexpr int annotationCount = 200;
constexpr QSize canvasSize(1440, 900);

// A grid of 20 × 10 annotations of the given kinds in turn, in the swatch
// colours; texts and callouts say "Note <i>", pencil strokes have 12 points.
inline std::vector<ScreenshotAnnotation> annotations(std::span<const EditorTool> kinds)
{
    std::vector<ScreenshotAnnotation> made;
    for (int i = 0; i < annotationCount; ++i) {
        ScreenshotAnnotation a;
        a.id = platform::makeUuid();
        a.tool = kinds[static_cast<std::size_t>(i) % kinds.size()];
        const double x = (i % 20) / 20.0;
        const double y = (i / 20) / 10.0;
        a.start = {x + 0.005, y + 0.01};
        a.end = {x + 0.045, y + 0.08};
        a.color = editorSwatches[static_cast<std::size_t>(i) % editorSwatches.size()];
        a.number = i;
        if (a.tool == EditorTool::text || a.tool == EditorTool::callout)
            a.text = "Note " + std::to_string(i);
        if (a.tool == EditorTool::pencil) {
            for (int p = 0; p < 12; ++p)
                a.points.push_back({x + 0.004 * p, y + 0.02 + 0.01 * (p % 3)});
        }
        made.push_back(std::move(a));
    }
    return made;
}

// An editor of the screenshot carrying those annotations, its canvas view,
// and the image the view paints into.
struct Canvas {
    explicit Canvas(std::span<const EditorTool> kinds)
    {
        editor.document().update([&](EditorState& state) { state.annotations = annotations(kinds); });
        view.resize(canvasSize);
        paint();
    }

    void paint()
    {
        QPainter painter(&target);
        view.render(&painter);
    }

    // Where the canvas shows the image now.
    Rect imageRect()
    {
        editor.viewport().sync(editor.document());
        return editor.viewport().imageRect(
            {static_cast<double>(canvasSize.width()), static_cast<double>(canvasSize.height())});
    }

    ScreenshotEditor editor{{}, screenshot(), nullptr};
    EditorCanvasView view{editor};
    QImage target{canvasSize, QImage::Format_ARGB32_Premultiplied};
};

} // namespace tervalin::app::bench
