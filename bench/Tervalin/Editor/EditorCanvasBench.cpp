// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's canvas with a large screenshot: a 3840 × 2160 image carrying
// 200 annotations of every drawn kind, in a 1440 × 900 canvas on the
// offscreen platform. One repaint without changes, one per pan step (at the
// fitted zoom and magnified), one per zoom step (the worst case: each step
// makes the scaled image and the annotation layer anew, the layer in bands
// on several threads), and the pixellated copy of the image that blur
// regions show.
#include "EditorBenchCanvas.h"

#include "Tervalin/Editor/Pixellation.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace tervalin::app;
using bench::Canvas;
using bench::canvasSize;

constexpr std::array kinds{EditorTool::arrow, EditorTool::line,    EditorTool::rectangle, EditorTool::oval,
                           EditorTool::highlight, EditorTool::text, EditorTool::callout, EditorTool::step,
                           EditorTool::pencil, EditorTool::blur,  EditorTool::ruler};

// With the pixellated copy that blur regions show.
Canvas& canvas()
{
    static Canvas shared(kinds);
    static const bool pixellated = [] {
        shared.editor.document().update(
            [](EditorState& state) { state.pixelatedImage = pixellatedImage(state.image, state.blurStrength); });
        shared.paint();
        return true;
    }();
    (void)pixellated;
    return shared;
}

void reset(Canvas& c, double zoom)
{
    c.editor.viewport().zoom.set(zoom);
    c.editor.viewport().pan.set({});
    c.paint();
}

void RepaintWithoutChanges(benchmark::State& state)
{
    Canvas& c = canvas();
    reset(c, 1.0);
    for (auto _ : state)
        c.paint();
}
BENCHMARK(RepaintWithoutChanges)->Unit(benchmark::kMillisecond);

// One pan step of a drag, three points along and down, then a repaint.
void PanStep(benchmark::State& state)
{
    Canvas& c = canvas();
    reset(c, static_cast<double>(state.range(0)) / 10);
    double along = 0;
    for (auto _ : state) {
        along += 3;
        if (along > 300)
            along = -300;
        c.editor.viewport().setPanFromDrag({}, {along, along});
        c.paint();
    }
    state.counters["zoom"] = c.editor.viewport().zoom.get();
}
BENCHMARK(PanStep)->Arg(10)->Arg(25)->Arg(80)->Unit(benchmark::kMillisecond);

// One wheel step, alternately in and out about a point of the image, then
// a repaint.
void ZoomStep(benchmark::State& state)
{
    Canvas& c = canvas();
    reset(c, static_cast<double>(state.range(0)) / 10);
    double delta = 10;
    for (auto _ : state) {
        c.editor.viewport().scrollZoom(delta, {600, 400}, {canvasSize.width(), canvasSize.height()});
        delta = -delta;
        c.paint();
    }
}
// The annotation layer is drawn on several threads: the CPU time counts
// them all, the time is the repaint's on the clock.
BENCHMARK(ZoomStep)->Arg(10)->Arg(25)->Arg(60)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void PixellatedCopy(benchmark::State& state)
{
    const EditorImage image = canvas().editor.document().state().image;
    for (auto _ : state)
        benchmark::DoNotOptimize(pixellatedImage(image, 0.012));
}
BENCHMARK(PixellatedCopy)->Unit(benchmark::kMillisecond);

} // namespace
