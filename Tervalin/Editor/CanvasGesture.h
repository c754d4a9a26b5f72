// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorDocument.h"
#include "Tervalin/Editor/EditorGeometry.h"

#include <optional>

namespace tervalin::app {

class ScreenshotEditor;

// One event of the canvas's drag: where the pointer is and where the press
// was, in canvas points, the base image's rectangle on the canvas at that
// moment, and whether Shift is held.
struct CanvasDragEvent {
    Point location;
    Point startLocation;
    Rect imageRect;
    bool shift = false;
};

// Every press, drag and release of the mouse on an editor's canvas: draws
// annotations with the drawing tools, and with the select tool selects,
// moves and resizes them or pans the view. The press and every movement go
// to changed(), the release to ended(). Main queue only.
class CanvasGesture {
public:
    explicit CanvasGesture(ScreenshotEditor& editor) : editor_(editor) {}

    void changed(const CanvasDragEvent& event);
    void ended(const CanvasDragEvent& event);

    // A gesture's clamped points that differ by at most this in x and in y
    // make a click.
    static constexpr double clickDistance = 0.004;

private:
    struct Points {
        Point S; // press, normalised as measured
        Point P; // pointer, normalised as measured
        Point s; // press, clamped to the content bounds
        Point p; // pointer, clamped
    };
    Points pointsOf(const CanvasDragEvent& event) const;
    static bool isClick(const Points& points);

    void drawChanged(const CanvasDragEvent& event, const Points& points);
    void drawEnded(const CanvasDragEvent& event, const Points& points);
    void selectChanged(const CanvasDragEvent& event, const Points& points);
    void selectEnded(const Points& points);
    // The first change beyond a click records the document as it was at
    // the press.
    void recordPressSnapshot();
    void resetSelectGesture();

    ScreenshotEditor& editor_;
    // Whether the select tool's press decided what the gesture does, so
    // that a pan never turns into a move when an annotation passes under
    // the pointer.
    bool decided_ = false;
    // The document at the press that grabbed a handle or an annotation,
    // recorded as an undo step only once the gesture changes something.
    std::optional<EditorSnapshot> pressSnapshot_;
};

// Starts editing the text of an annotation: selects it, gives a ruler
// without a label its measured length and a step without one its number,
// takes over its style, and focuses the text field on the next turn of the
// main queue.
void beginTextEditing(ScreenshotEditor& editor, const AnnotationID& id);
// The number of a new step: one more than the largest step number, 1 when
// there are no steps.
int nextStepNumber(const EditorState& state);
// The image's colour at a normalised point; points beyond the image take
// the nearest edge pixel. None without pixels.
std::optional<EditorColor> sampleColor(const EditorImage& image, Point normalised);
// Makes an annotation's style the style of new annotations: colour,
// thickness and fill, and a text box's text size.
void adoptStyle(EditorState& state, const ScreenshotAnnotation& annotation);

} // namespace tervalin::app
