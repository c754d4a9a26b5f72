// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/EditorHandoffOpening.h"

#include <QGuiApplication>
#include <QScreen>

namespace tervalin::app {

// Converts a capture's handoff into what the editor takes: each callback is wrapped to receive
// only the bitmap, and the picture is sized in points, with the screen's scale as the divisor.
EditorOpening editorOpening(EditorHandoff handoff, double scale)
{
    const auto wrap = [](EditorHandoff::ImageCallback callback) -> ImageAction {
        // A missing callback stays an empty action instead of becoming a wrapper around nothing.
        if (!callback)
            return {};
        return [callback = std::move(callback)](const EditorImage& image) { callback(image.bitmap); };
    };
    EditorCallerActions actions{wrap(std::move(handoff.copy)),   wrap(std::move(handoff.save)),
                                wrap(std::move(handoff.pin)),    std::move(handoff.closed),
                                wrap(std::move(handoff.edited)), {}};
    EditorImage image(std::move(handoff.image));
    // 2880 × 1800 at scale 2 becomes 1440 × 900.
    if (scale > 0)
        image.size = {image.size.width / scale, image.size.height / scale};
    return {std::move(image), std::move(handoff.title), std::move(actions)};
}

double editorScreenScale()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary != nullptr ? primary->devicePixelRatio() : 1;
}

} // namespace tervalin::app
