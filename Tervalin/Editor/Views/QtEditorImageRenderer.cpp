// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/QtEditorImageRenderer.h"

#include "Tervalin/Editor/AnnotationGeometry.h"
#include "Tervalin/Editor/EditorDocument.h"
#include "Tervalin/Editor/Pixellation.h"
#include "Tervalin/Editor/Views/BackdropPainter.h"
#include "Tervalin/Editor/Views/EditorQt.h"
#include "Tervalin/Editor/Views/ScreenshotAnnotationCanvas.h"

#include "Platform/Capture/PixelBuffer.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tervalin::app {

namespace {

// Produces new images from editor state: turned or resized bitmaps, a cut-out region, and the
// whole document flattened onto its backdrop. The two drawing methods build a
// ScreenshotAnnotationCanvas through outputCanvas() and paint it straight into an OutputPixels
// buffer, which take() then moves into the result. The methods that return an optional give none
// for a missing bitmap or a size outside the limits, while flattened() falls back to the base
// image.
std::optional<EditorImage> premultiplied(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    return editorImage(image.format() == QImage::Format_ARGB32_Premultiplied
                           ? image
                           : image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// A transparent picture painted in place: the QImage draws straight into
// the pixels the editor keeps, so the output is neither filled nor copied
// a second time.
struct OutputPixels {
    // The product is computed in std::size_t, so a large width times height does not overflow an
    // int. The QImage borrows the buffer and does not free it.
    explicit OutputPixels(QSize size)
        : pixels{size.width(), size.height(),
                 platform::transparentPixels(static_cast<std::size_t>(size.width()) * size.height())},
          image(reinterpret_cast<uchar*>(pixels.pixels.data()), size.width(), size.height(),
                size.width() * static_cast<qsizetype>(sizeof(std::uint32_t)), QImage::Format_ARGB32_Premultiplied)
    {
    }

    // Ends the painting first.
    EditorImage take() { return EditorImage::fromPixels(std::move(pixels)); }

    // Declared before `image`, which takes a pointer into this buffer: members are initialised in
    // declaration order and destroyed in reverse, so the pixels outlive the image drawing on them.
    platform::CapturedImage pixels;
    QImage image;
};

// The canvas of the output: no editing marks, the image at `drawRect`.
ScreenshotAnnotationCanvas outputCanvas(const EditorState& state, std::vector<ScreenshotAnnotation> annotations,
                                        const QRectF& drawRect)
{
    ScreenshotAnnotationCanvas canvas;
    canvas.image = toQImage(state.image);
    // Blur regions never leave as placeholders: a copy still being made is
    // made here.
    std::optional<EditorImage> pixelated = state.pixelatedImage;
    // Without a blur annotation no pixelated copy is made. renderRegion() passes picture
    // annotations alone, so it does not pay for one here.
    const bool blurs = std::ranges::any_of(annotations, [](const auto& a) { return a.tool == EditorTool::blur; });
    if (!pixelated && blurs)
        pixelated = pixellatedImage(state.image, state.blurStrength);
    canvas.pixelatedImage = pixelated ? toQImage(*pixelated) : QImage();
    canvas.annotations = std::move(annotations);
    canvas.imageDrawRect = drawRect;
    canvas.imagePixels = state.image.pixelSize();
    return canvas;
}

} // namespace

std::optional<EditorImage> QtEditorImageRenderer::transformed(const EditorImage& image,
                                                               EditorImageTransform transform) const
{
    if (!image.hasBitmap())
        return std::nullopt;
    return EditorImage::fromPixels(transformedPixels(*image.bitmap, transform));
}

// Stretches to exactly the given size without keeping the proportions. The limits are checked
// before scaling, so an oversized request costs no allocation.
std::optional<EditorImage> QtEditorImageRenderer::resized(const EditorImage& image, int width, int height) const
{
    const QImage source = toQImage(image);
    if (source.isNull() || width < 1 || height < 1 || !withinOutputLimits(width, height))
        return std::nullopt;
    return premultiplied(source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// Cuts `region`, given in shares of the image, out of the base image together with its picture
// annotations; annotations of other tools are left out. The image is drawn whole but shifted so
// that the region's corner falls on the origin, and the edges of the output cut off the rest. For
// an image of 800 × 600 points and a region at (0.25, 0.5) sized 0.5 × 0.5, the frame is 400 × 300
// and the image is drawn at (-200, -300).
std::optional<EditorImage> QtEditorImageRenderer::renderRegion(const EditorState& state, const Rect& region) const
{
    if (!state.image.hasBitmap())
        return std::nullopt;
    const Size points = state.image.size;
    const double frameWidth = points.width * region.width();
    const double frameHeight = points.height * region.height();
    // Written as a negated comparison so that NaN is refused too.
    if (!(frameWidth > 0.5) || !(frameHeight > 0.5))
        return std::nullopt;
    const Size rendered = renderedRegionPixels(state, region);
    if (!withinOutputLimits(rendered.width, rendered.height))
        return std::nullopt;
    const QSize pixels(static_cast<int>(rendered.width), static_cast<int>(rendered.height));
    if (pixels.isEmpty())
        return std::nullopt;
    // Pixels per point, taken from the width and used on both axes: 1600 pixels over 800 points
    // gives 2. The divisor is kept at 1 or more, so it cannot be zero.
    const double scale = state.image.pixelSize().width / std::max(points.width, 1.0);
    std::vector<ScreenshotAnnotation> pictures;
    std::ranges::copy_if(state.annotations, std::back_inserter(pictures),
                         [](const ScreenshotAnnotation& a) { return a.tool == EditorTool::image; });
    OutputPixels output(pixels);
    const QRectF drawRect(-region.minX() * points.width, -region.minY() * points.height, points.width, points.height);
    const ScreenshotAnnotationCanvas canvas = outputCanvas(state, std::move(pictures), drawRect);
    QPainter painter(&output.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    canvas.render(painter, QSizeF(frameWidth, frameHeight));
    // take() moves the buffer away, so the painter must have finished with it.
    painter.end();
    return output.take();
}

EditorImage QtEditorImageRenderer::flattened(const EditorState& state) const
{
    if (state.annotations.empty() && state.backdrop == BackdropStyle::none)
        return state.image;
    const Rect bounds = annotatedContentRect(state.annotations);
    const Size points = state.image.size;
    const double contentWidth = points.width * bounds.width();
    const double contentHeight = points.height * bounds.height();
    // The shorter side is the measure for padding, corner and shadow. Content of 1000 × 600 with a
    // padding of 0.1 gets a pad of 60 and an output of 1120 × 720.
    const double m = std::min(contentWidth, contentHeight);
    const double pad = state.backdrop == BackdropStyle::none ? 0 : state.backdropPadding * m;
    const double outputWidth = contentWidth + 2 * pad;
    const double outputHeight = contentHeight + 2 * pad;
    // An annotation moved far away makes the content huge: the output is
    // drawn smaller rather than failing an allocation.
    const double scale = outputScale(outputWidth, outputHeight);
    const QSize pixels(std::max(1, static_cast<int>(std::lround(outputWidth * scale))),
                       std::max(1, static_cast<int>(std::lround(outputHeight * scale))));
    // Empty or NaN content yields the base image before any output pixels are allocated.
    if (!(contentWidth > 0) || !(contentHeight > 0))
        return state.image;
    OutputPixels output(pixels);
    QPainter painter(&output.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    const QRectF content(pad, pad, contentWidth, contentHeight);
    const double corner = state.backdrop == BackdropStyle::none ? 0 : state.backdropCorner * m;
    // The backdrop and shadow reach outside the content, so they are painted before the rounded
    // clip is set; the clip then rounds the image and cuts annotations at the content's edge.
    if (state.backdrop != BackdropStyle::none) {
        paintBackdrop(painter, state.backdrop, QRectF(0, 0, outputWidth, outputHeight));
        if (state.backdropShadow)
            paintBackdropShadow(painter, content, corner, m);
        QPainterPath clip;
        clip.addRoundedRect(content, corner, corner);
        painter.setClipPath(clip);
    }
    painter.translate(content.topLeft());
    // The content can begin left of or above the image when annotations stick out. With bounds
    // starting at x = -0.1 and an image 1000 wide, the image is drawn 100 to the right of the
    // content's edge.
    const QRectF drawRect(-bounds.minX() * points.width, -bounds.minY() * points.height, points.width, points.height);
    outputCanvas(state, state.annotations, drawRect).render(painter, content.size());
    painter.end();
    return output.take();
}

} // namespace tervalin::app
