// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's pixel operations and outputs on a 3840 × 2160 screenshot
// carrying 200 annotations (a few of them pasted pictures) on a backdrop:
// the flattened image, a quarter turn, a resize to half, a crop, and text
// recognition of a 1600 × 900 screenshot of text on one worker.
#include "EditorBenchScreenshot.h"

#include "Tervalin/Editor/EditorDocument.h"
#include "Tervalin/Editor/EditorImageCommands.h"
#include "Tervalin/Editor/ScreenshotEditor.h"
#include "Tervalin/Editor/Views/EditorQt.h"
#include "Tervalin/Editor/Views/QtEditorImageRenderer.h"
#include "Tervalin/Editor/Views/TesseractTextRecognizer.h"

#include <QFont>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {

using namespace tervalin::app;

// Every tenth one a picture; the rest arrows, boxes and texts in a grid.
std::vector<ScreenshotAnnotation> marks()
{
    const EditorImage sticker = EditorImage::fromPixels({64, 64, std::vector<std::uint32_t>(64 * 64, 0xffe04040u)});
    std::vector<ScreenshotAnnotation> made(200);
    for (std::size_t i = 0; i < made.size(); ++i) {
        ScreenshotAnnotation& a = made[i];
        a.id = "mark-" + std::to_string(i);
        const double column = static_cast<double>(i % 20) / 20;
        const double row = static_cast<double>(i / 20) / 10;
        a.start = {column + 0.01, row + 0.02};
        a.end = {column + 0.04, row + 0.07};
        a.color = editorColors::blue;
        switch (i % 10) {
        case 0:
            a.tool = EditorTool::image;
            a.image = sticker;
            break;
        case 1:
        case 2:
        case 3:
            a.tool = EditorTool::arrow;
            break;
        case 4:
        case 5:
            a.tool = EditorTool::text;
            a.text = "Label " + std::to_string(i);
            break;
        default:
            a.tool = EditorTool::rectangle;
            break;
        }
    }
    return made;
}

EditorState documentState()
{
    EditorState state;
    state.image = bench::screenshot();
    state.annotations = marks();
    state.backdrop = BackdropStyle::aurora;
    return state;
}

// Arg 0: annotations only; 1: on the backdrop without its shadow; 2: with
// the shadow; 3: the backdrop and shadow without annotations.
void Flattened(benchmark::State& run)
{
    EditorState state = documentState();
    if (run.range(0) == 0)
        state.backdrop = BackdropStyle::none;
    if (run.range(0) == 3)
        state.annotations.clear();
    state.backdropShadow = run.range(0) >= 2;
    const QtEditorImageRenderer renderer;
    for (auto _ : run)
        benchmark::DoNotOptimize(renderer.flattened(state));
}
BENCHMARK(Flattened)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void RotateRight(benchmark::State& run)
{
    EditorDocument document(bench::screenshot());
    document.update([](EditorState& state) { state.annotations = marks(); });
    const QtEditorImageRenderer renderer;
    for (auto _ : run)
        applyImageTransform(document, renderer, EditorImageTransform::rotateRight);
}
BENCHMARK(RotateRight)->Unit(benchmark::kMillisecond);

void ResizeToHalf(benchmark::State& run)
{
    const EditorImage image = bench::screenshot();
    const QtEditorImageRenderer renderer;
    for (auto _ : run) {
        EditorDocument document(image);
        resizeImage(document, renderer, {1920, 1080});
    }
}
BENCHMARK(ResizeToHalf)->Unit(benchmark::kMillisecond);

void Crop(benchmark::State& run)
{
    const EditorImage image = bench::screenshot();
    const auto annotations = marks();
    const QtEditorImageRenderer renderer;
    for (auto _ : run) {
        ScreenshotEditor editor(EditorViewActions{}, image, nullptr);
        editor.document().update([&](EditorState& state) {
            state.annotations = annotations;
            state.cropRect = Rect{0.1, 0.1, 0.6, 0.6};
        });
        applyCrop(editor, renderer);
    }
}
BENCHMARK(Crop)->Unit(benchmark::kMillisecond);

// A screenshot of text: 20 lines of DejaVu Sans at 18 pixels.
EditorImage textScreenshot()
{
    QImage image(1600, 900, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int line = 0; line < 20; ++line)
        painter.drawText(40, 60 + line * 40,
                         QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog, twice.").arg(line + 1));
    painter.end();
    return editorImage(image);
}

void RecognizeText(benchmark::State& run)
{
    const EditorImage image = textScreenshot();
    const TesseractTextRecognizer recognizer;
    const std::atomic<bool> running{false};
    for (auto _ : run)
        benchmark::DoNotOptimize(recognizer.recognize(image, running));
}
BENCHMARK(RecognizeText)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
