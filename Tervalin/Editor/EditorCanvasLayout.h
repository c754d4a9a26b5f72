// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorColor.h"
#include "Tervalin/Editor/EditorGeometry.h"
#include "Tervalin/Editor/ScreenshotAnnotation.h"

#include <optional>
#include <utility>
#include <vector>

namespace tervalin::app {

struct EditorState;

// The layout of an editor's canvas: what it shows of the document and where,
// in canvas points (origin top-left of the area below the top bar). The
// image rectangle I is where the base image lies (EditorViewport::imageRect).

// A normalised point or rectangle where it shows on the canvas, and back.
Point toCanvas(Point normalised, const Rect& imageRect);
Rect toCanvas(const Rect& normalised, const Rect& imageRect);
Point toNormalised(Point canvas, const Rect& imageRect);

// The image's place inside the content's frame D.
Rect imageDrawRect(const Rect& imageRect, const Rect& displayRect);

// The annotations drawn: all of them, except the one whose text is being
// edited (a callout stays, without its text), and the one being drawn on
// top.
std::vector<ScreenshotAnnotation> shownAnnotations(const EditorState& state);

// The editing marks of the selected annotation (none while its text is
// being edited) and the crop rectangle, normalised.
struct CanvasOverlays {
    std::optional<Rect> selection;
    bool handles = false;
    bool sideHandles = false;
    std::optional<std::pair<Point, Point>> lineEndpoints;
    std::optional<Point> calloutTip;
    std::optional<Rect> cropRect;

    bool operator==(const CanvasOverlays&) const = default;
};
CanvasOverlays canvasOverlays(const EditorState& state);

// The backdrop around the image: the reference length m (the image's shorter
// side on screen), the margin, the image's corner radius, and whether it
// casts a shadow.
struct BackdropMeasures {
    double reference = 0;
    double padding = 0;
    double corner = 0;
    bool shadow = false;
};
BackdropMeasures backdropMeasures(const EditorState& state, const Rect& imageRect);

// The backdrop layer on the canvas: the shown content `contentRect` with the
// backdrop's margin on every side; its outer corners are rounded by
// backdropOuterCorner points whatever the corner setting. None without a
// backdrop.
inline constexpr double backdropOuterCorner = 6;
std::optional<Rect> backdropFrame(const EditorState& state, const Rect& contentRect);

// The text field over the annotation whose text is being edited: its frame,
// font size (semibold) and colours.
struct TextFieldLayout {
    Rect frame;
    double fontSize = 0;
    EditorColor textColor;
    EditorColor background;
};
std::optional<TextFieldLayout> textFieldLayout(const EditorState& state, const Rect& imageRect);

// Whose settings the properties bar shows: the edited (else the selected)
// annotation's kind, else the current tool; none for kinds without settings.
std::optional<EditorTool> propertiesTool(const EditorState& state);
// Where the properties bar's centre lies: above the edited or selected
// annotation (below it near the top edge), else centred at the top; none
// while an annotation is being drawn or there is no properties tool.
std::optional<Point> propertiesBarCenter(const EditorState& state, const Rect& imageRect, Size canvas);

} // namespace tervalin::app
