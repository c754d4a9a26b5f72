// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorImage.h"

namespace tervalin::app {

struct EditorState;

// The flattened document (QtEditorImageRenderer::flattened): the base image
// with the annotations drawn into it, one pixel per point of the image,
// without any editing marks, on its backdrop; the image itself when it has
// no annotations and no backdrop.
EditorImage imageWithAnnotations(const EditorState& state);

} // namespace tervalin::app
