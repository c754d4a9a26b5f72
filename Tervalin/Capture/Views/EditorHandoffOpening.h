// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/SnipServices.h"
#include "Tervalin/Editor/ScreenshotEditorController.h"
#include "Tervalin/Editor/EditorImage.h"

#include <string>

namespace tervalin::app {

// What an editor opened on a captured picture is given: the picture, its
// title, and the capture code's callbacks turned into the editor's.
struct EditorOpening {
    EditorImage image;
    std::string title;
    EditorCallerActions actions;
};

// The picture's size in points is its pixels over `scale`, the device pixels
// per point of the screen the editor opens on, so that the editor shows a
// capture pixel for pixel where it fits at its own size.
EditorOpening editorOpening(EditorHandoff handoff, double scale);

// The device pixels per point of the screen editors open on (the primary
// one).
double editorScreenScale();

} // namespace tervalin::app
