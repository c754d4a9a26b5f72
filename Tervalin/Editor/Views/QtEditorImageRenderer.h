// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorImageRenderer.h"

namespace tervalin::app {

// The editor's pixel work with QImage and QPainter; annotations are drawn by
// the canvas the editor shows, without its editing marks.
class QtEditorImageRenderer final : public EditorImageRenderer {
public:
    std::optional<EditorImage> transformed(const EditorImage& image, EditorImageTransform transform) const override;
    std::optional<EditorImage> resized(const EditorImage& image, int width, int height) const override;
    std::optional<EditorImage> renderRegion(const EditorState& state, const Rect& region) const override;
    // Drawn at a scale of at most 1 that keeps it within the output limits.
    EditorImage flattened(const EditorState& state) const override;
};

} // namespace tervalin::app
