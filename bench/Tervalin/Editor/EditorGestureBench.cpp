// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing and dragging on the editor's canvas with a large screenshot: a
// 3840 × 2160 image carrying 200 annotations, in a 1440 × 900 canvas on the
// offscreen platform. Each step is one pointer event through the canvas's
// gesture followed by a repaint, as at 60 events a second; and the opening
// of the "More tools" menu.
#include "EditorBenchCanvas.h"

#include "Tervalin/Editor/CanvasGesture.h"
#include "Tervalin/Editor/Views/EditorToolRow.h"
#include "Tervalin/Editor/Views/ScreenshotEditorView.h"

#include <QApplication>
#include <QMenu>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

using namespace tervalin::app;
using bench::annotationCount;

constexpr std::array kinds{EditorTool::arrow, EditorTool::rectangle, EditorTool::oval, EditorTool::text,
                           EditorTool::callout, EditorTool::step, EditorTool::pencil, EditorTool::ruler};

// The canvas with the gesture that pointer events go through.
struct Canvas : bench::Canvas {
    Canvas() : bench::Canvas(kinds) {}
    CanvasGesture gesture{editor};
};

// One movement of a pencil stroke of up to 240 points, then a repaint.
void PencilStrokeStep(benchmark::State& state)
{
    Canvas c;
    c.editor.document().selectTool(EditorTool::pencil);
    const Rect image = c.imageRect();
    const Point start{image.minX() + 100, image.minY() + 100};
    int step = 0;
    for (auto _ : state) {
        if (step == 0)
            c.gesture.changed({start, start, image, false});
        ++step;
        const Point at{start.x + step * 4.0, start.y + (step % 20) * 3.0};
        c.gesture.changed({at, start, image, false});
        c.paint();
        if (step == 240) {
            state.PauseTiming();
            c.gesture.ended({at, start, image, false});
            c.editor.document().update([](EditorState& s) { s.annotations.resize(annotationCount); });
            step = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(PencilStrokeStep)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// One movement of an annotation dragged with the select tool, then a
// repaint.
void DragAnnotationStep(benchmark::State& state)
{
    Canvas c;
    const Rect image = c.imageRect();
    const ScreenshotAnnotation& target = c.editor.document().state().annotations[41];
    const Point press{image.minX() + (target.start.x + target.end.x) / 2 * image.width(),
                      image.minY() + (target.start.y + target.end.y) / 2 * image.height()};
    c.gesture.changed({press, press, image, false});
    int step = 0;
    for (auto _ : state) {
        ++step;
        const Point at{press.x + (step % 200) * 2.0, press.y + (step % 100)};
        c.gesture.changed({at, press, image, false});
        c.paint();
    }
    c.gesture.ended({press, press, image, false});
}
BENCHMARK(DragAnnotationStep)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The "More tools" menu built and shown, then closed.
void OpenMoreToolsMenu(benchmark::State& state)
{
    auto editor = std::make_shared<ScreenshotEditor>(EditorViewActions{}, bench::screenshot(), nullptr);
    ScreenshotEditorView view(editor);
    view.resize(1440, 948);
    view.show();
    QMenu* menu = view.trailingGroup()->moreToolsMenu();
    for (auto _ : state) {
        menu->popup(QPoint(100, 100));
        QApplication::processEvents();
        menu->hide();
    }
}
BENCHMARK(OpenMoreToolsMenu)->Unit(benchmark::kMillisecond);

} // namespace
