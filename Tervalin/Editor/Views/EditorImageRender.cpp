// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/EditorImageRender.h"

#include "Tervalin/Editor/Views/QtEditorImageRenderer.h"

namespace tervalin::app {

// Flattens with a renderer made for this one call, so nothing is kept between calls.
EditorImage imageWithAnnotations(const EditorState& state) { return QtEditorImageRenderer().flattened(state); }

} // namespace tervalin::app
