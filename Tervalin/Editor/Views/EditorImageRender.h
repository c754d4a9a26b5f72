#pragma once

#include "Tervalin/Editor/EditorImage.h"

namespace tervalin::app {

struct EditorState;

// The base image with the annotations drawn into it, one pixel per point of
// the image, without any editing marks; the image itself when it has no
// annotations.
EditorImage imageWithAnnotations(const EditorState& state);

} // namespace tervalin::app
