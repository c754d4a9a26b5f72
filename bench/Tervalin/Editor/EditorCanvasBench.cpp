// The editor's canvas with a large screenshot: a 3840 × 2160 image carrying
// 200 annotations of every drawn kind, in a 1440 × 900 canvas on the
// offscreen platform. One repaint without changes, one per pan step (at the
// fitted zoom and magnified), one per zoom step (the worst case: each step
// makes the scaled image and the annotation layer anew, the layer in bands
// on several threads), and the pixellated copy of the image that blur
// regions show.
#include "EditorBenchScreenshot.h"

#include "Tervalin/Editor/EditorDocument.h"
#include "Tervalin/Editor/Pixellation.h"
#include "Tervalin/Editor/ScreenshotEditor.h"
#include "Tervalin/Editor/Views/EditorCanvasView.h"

#include "Platform/Foundation/Identifiers/Uuid.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tervalin::app;

constexpr int annotationCount = 200;
constexpr QSize canvasSize(1440, 900);

using bench::screenshot;

std::vector<ScreenshotAnnotation> annotations()
{
    constexpr std::array kinds{EditorTool::arrow, EditorTool::line,    EditorTool::rectangle, EditorTool::oval,
                               EditorTool::highlight, EditorTool::text, EditorTool::callout, EditorTool::step,
                               EditorTool::pencil, EditorTool::blur,  EditorTool::ruler};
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

struct Canvas {
    Canvas()
    {
        editor.document().update([](EditorState& state) {
            state.annotations = annotations();
            state.pixelatedImage = pixellatedImage(state.image, state.blurStrength);
        });
        view.resize(canvasSize);
        paint();
    }

    void paint()
    {
        QPainter painter(&target);
        view.render(&painter);
    }

    ScreenshotEditor editor{{}, screenshot(), nullptr};
    EditorCanvasView view{editor};
    QImage target{canvasSize, QImage::Format_ARGB32_Premultiplied};
};

Canvas& canvas()
{
    static Canvas shared;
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

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
