#include "Tervalin/Editor/Views/EditorImageRender.h"

#include "Tervalin/Editor/EditorDocument.h"
#include "Tervalin/Editor/Pixellation.h"
#include "Tervalin/Editor/Views/EditorQt.h"
#include "Tervalin/Editor/Views/ScreenshotAnnotationCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tervalin::app {

EditorImage imageWithAnnotations(const EditorState& state)
{
    const QSize size(static_cast<int>(std::lround(state.image.size.width)),
                     static_cast<int>(std::lround(state.image.size.height)));
    if (state.annotations.empty() || size.isEmpty())
        return state.image;
    QImage output(size, QImage::Format_ARGB32_Premultiplied);
    if (output.isNull())
        return state.image;
    output.fill(Qt::transparent);
    ScreenshotAnnotationCanvas canvas;
    canvas.image = toQImage(state.image);
    canvas.annotations = state.annotations;
    // Blur regions never leave as placeholders: a copy still being made is
    // made here.
    std::optional<EditorImage> pixelated = state.pixelatedImage;
    const bool blurs = std::ranges::any_of(state.annotations, [](const auto& a) { return a.tool == EditorTool::blur; });
    if (!pixelated && blurs)
        pixelated = pixellatedImage(state.image, state.blurStrength);
    canvas.pixelatedImage = pixelated ? toQImage(*pixelated) : QImage();
    canvas.imagePixels = state.image.pixelSize();
    QPainter painter(&output);
    canvas.render(painter, QSizeF(size));
    painter.end();
    return editorImage(output);
}

} // namespace tervalin::app
