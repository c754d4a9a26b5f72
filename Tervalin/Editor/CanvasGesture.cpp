// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/CanvasGesture.h"

#include "Tervalin/Editor/AnnotationGeometry.h"
#include "Tervalin/Editor/AnnotationShapes.h"
#include "Tervalin/Editor/EditorCanvasLayout.h"
#include "Tervalin/Editor/EditorStyleCommands.h"
#include "Tervalin/Editor/ScreenshotEditor.h"

#include "Platform/Foundation/Identifiers/Uuid.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tervalin::app {

namespace {

// A text box made by a click, and a callout's box around its centre.
constexpr double clickTextWidth = 0.28;
constexpr double clickTextHeight = 0.09;
// Half the width and height, so the whole box is 0.26 × 0.12 of the image.
constexpr Point calloutHalfBox{0.13, 0.06};
// A callout made by a click sits above its tip, its lower edge this far.
constexpr double calloutClickGap = 0.07;
// Pencil strokes and steps take this fixed height instead of the one set for text.
constexpr double markerFontHeight = 0.05;
// A crop with either side below this is dropped at the release.
constexpr double smallestCrop = 0.02;

// Limits each axis on its own, so a point beyond a corner lands on that corner.
Point clampedTo(Point point, const Rect& bounds)
{
    return {std::min(std::max(point.x, bounds.minX()), bounds.maxX()),
            std::min(std::max(point.y, bounds.minY()), bounds.maxY())};
}

// The kinds whose text a click opens when they are already selected.
bool isTextBearing(EditorTool tool)
{
    return tool == EditorTool::text || tool == EditorTool::callout || tool == EditorTool::step
        || tool == EditorTool::ruler;
}

bool differsFrom(Point a, Point b, double by)
{
    // Measured per axis, not as a distance, and a difference of exactly `by` still counts as the
    // same place.
    return std::abs(a.x - b.x) > by || std::abs(a.y - b.y) > by;
}

// The end of a drawn line: with Shift, a line kind's end keeps it
// horizontal or vertical, whichever is nearer (a tie is horizontal).
Point lineEnd(EditorTool tool, Point s, Point p, bool shift)
{
    if (!shift || !isLineKind(tool))
        return p;
    // From (0.2, 0.2) a pointer at (0.3, 0.5) has moved further down than across, so the end
    // becomes (0.2, 0.5).
    if (std::abs(p.x - s.x) < std::abs(p.y - s.y))
        return {s.x, p.y};
    return {p.x, s.y};
}

// Gives a new annotation its own id and the style currently set in the editor; callers then
// override what their kind fixes.
ScreenshotAnnotation newAnnotation(const EditorState& state, EditorTool tool, Point start, Point end)
{
    ScreenshotAnnotation made;
    made.id = platform::makeUuid();
    made.tool = tool;
    made.start = start;
    made.end = end;
    made.color = state.color;
    made.fontHeight = state.fontHeight;
    made.strokeScale = state.strokeScale;
    made.filled = state.fillShapes;
    return made;
}

// A callout ignores the current stroke scale and fill setting: it has scale 1 and is filled.
ScreenshotAnnotation newCallout(const EditorState& state, Point centre, Point tip)
{
    ScreenshotAnnotation made = newAnnotation(state, EditorTool::callout, centre - calloutHalfBox, centre + calloutHalfBox);
    made.strokeScale = 1.0;
    made.filled = true;
    made.tailTip = tip;
    return made;
}

// Appends a new annotation as one undo step and selects it.
void commit(EditorDocument& document, ScreenshotAnnotation made)
{
    document.update([&](EditorState& state) {
        // Pushed before the list and the selection change, so that undo leads back to the state
        // without the new annotation.
        document.pushUndo();
        // The id is read before `made` is moved from on the next line.
        state.selectedID = made.id;
        state.annotations.push_back(std::move(made));
    });
}

} // namespace

// Converts the press and the current location into fractions of the image, each in two forms: S
// and P as they are, s and p held inside the content bounds. Both callers sync the viewport first,
// as the bounds come from there.
CanvasGesture::Points CanvasGesture::pointsOf(const CanvasDragEvent& event) const
{
    const Rect& R = event.imageRect;
    const auto normalised = [&R](Point q) {
        // With the image at x = 100 and 400 wide, a pointer at x = 300 becomes 0.5. The floor of 1
        // avoids dividing by zero while the rectangle is empty.
        return Point{(q.x - R.minX()) / std::max(R.width(), 1.0), (q.y - R.minY()) / std::max(R.height(), 1.0)};
    };
    const Rect& B = editor_.viewport().contentBounds;
    Points points;
    points.S = normalised(event.startLocation);
    points.P = normalised(event.location);
    points.s = clampedTo(points.S, B);
    points.p = clampedTo(points.P, B);
    return points;
}

// Compares the press with the latest point and not the path between, so a drag that returns to
// where it began counts as a click.
bool CanvasGesture::isClick(const Points& points) { return !differsFrom(points.p, points.s, clickDistance); }

// Handles each drag event until the release. It syncs the viewport, then passes the points on to
// the select tool or to the drawing tools. A press made while text is being edited is used up by
// closing that text.
void CanvasGesture::changed(const CanvasDragEvent& event)
{
    EditorDocument& document = editor_.document();
    editor_.viewport().sync(document);
    const Points points = pointsOf(event);
    if (document.state().editingID) {
        document.update([&](EditorState& state) {
            document.finishTextEditing();
            // Marks the rest of this gesture as used, so the click that closes a text doesn't also
            // draw or select something; `ended` clears the mark.
            state.consumedGesture = true;
        });
        return;
    }
    if (document.state().consumedGesture)
        return;
    if (document.state().tool == EditorTool::select)
        selectChanged(event, points);
    else
        drawChanged(event, points);
}

// Finishes the gesture that `changed` has followed. The mark for a used-up gesture is tested
// first, because such a release must clean up without creating or selecting anything.
void CanvasGesture::ended(const CanvasDragEvent& event)
{
    EditorDocument& document = editor_.document();
    if (document.state().consumedGesture) {
        document.update([](EditorState& state) {
            state.consumedGesture = false;
            state.current.reset();
            state.moveState.reset();
        });
        // The decision and the snapshot live in this object rather than in the state, so they need
        // their own reset before the next press.
        resetSelectGesture();
        return;
    }
    editor_.viewport().sync(document);
    const Points points = pointsOf(event);
    if (document.state().tool == EditorTool::select)
        selectEnded(points);
    else
        drawEnded(event, points);
}

// Updates the preview in `state.current`, created at the first event and altered by the later
// ones. Nothing enters the annotation list or the undo history here; drawEnded does that at the
// release.
void CanvasGesture::drawChanged(const CanvasDragEvent& event, const Points& points)
{
    const Point s = points.s;
    const Point p = points.p;
    editor_.document().update([&](EditorState& state) {
        const EditorTool tool = state.tool;
        switch (tool) {
        case EditorTool::callout:
            // The tip stays at the press, while the box is centred on the pointer and follows it.
            if (!state.current)
                state.current = newCallout(state, s, s);
            state.current->start = p - calloutHalfBox;
            state.current->end = p + calloutHalfBox;
            break;
        case EditorTool::step:
        case EditorTool::eyedropper:
        case EditorTool::select:
            break;
        case EditorTool::pencil:
            if (!state.current) {
                state.current = newAnnotation(state, tool, s, p);
                state.current->fontHeight = markerFontHeight;
                state.current->filled = false;
                // The first event stores just the press, and the pointer's position joins the
                // stroke from the second event on. A stroke that got one event thus has a single
                // point, and drawEnded drops it.
                state.current->points = {s};
            } else {
                state.current->points.push_back(p);
                state.current->end = p;
            }
            break;
        case EditorTool::crop:
            // A crop has no preview annotation; its rectangle goes straight into the state.
            state.cropRect = rectSpanning(s, p);
            break;
        default: {
            // Worked out anew at each event, so pressing or letting go of Shift during the drag
            // takes effect at the next one.
            const Point e = lineEnd(tool, s, p, event.shift);
            if (!state.current)
                state.current = newAnnotation(state, tool, s, e);
            else
                state.current->end = e;
            break;
        }
        }
    });
}

// Turns the preview into an annotation at the release. Kinds that carry text first check for a
// click on an existing one, which opens its text instead of making another. In the other cases the
// preview is cleared and the result committed as one undo step.
void CanvasGesture::drawEnded(const CanvasDragEvent& event, const Points& points)
{
    EditorDocument& document = editor_.document();
    const EditorState& state = document.state();
    // The names bind by the order of the members in Points, not by name. All four are points, so
    // reordering the members would still compile and swap them here.
    const auto [S, P, s, p] = points;
    const EditorTool tool = state.tool;
    const bool click = isClick(points);
    const Rect& B = editor_.viewport().contentBounds;
    const auto hitKind = [&state](Point at) -> const ScreenshotAnnotation* {
        return state.find(hitTestAnnotation(state.annotations, at));
    };
    const auto dropCurrent = [&document] { document.update([](EditorState& changed) { changed.current.reset(); }); };

    switch (tool) {
    case EditorTool::select:
        return;
    case EditorTool::ruler: {
        const ScreenshotAnnotation* hit = hitKind(s);
        if (hit && hit->tool == EditorTool::ruler && click) {
            // The id is copied because `hit` points into the annotation list, which shouldn't be
            // relied on across updates.
            const AnnotationID id = hit->id;
            dropCurrent();
            beginTextEditing(editor_, id);
            return;
        }
        // A new ruler is finished the same way as the lines and shapes below.
        [[fallthrough]];
    }
    case EditorTool::arrow:
    case EditorTool::line:
    case EditorTool::rectangle:
    case EditorTool::oval:
    case EditorTool::highlight:
    case EditorTool::blur:
    case EditorTool::image: {
        // Copied out before dropCurrent resets `state.current`.
        std::optional<ScreenshotAnnotation> made = state.current;
        dropCurrent();
        if (!made)
            return;
        made->end = lineEnd(tool, s, p, event.shift);
        // A drag too short on both axes leaves nothing behind, not even an undo step.
        if (differsFrom(made->end, made->start, clickDistance))
            commit(document, std::move(*made));
        return;
    }
    case EditorTool::text: {
        const ScreenshotAnnotation* hit = hitKind(s);
        if (hit && (hit->tool == EditorTool::text || hit->tool == EditorTool::callout) && click) {
            const AnnotationID id = hit->id;
            dropCurrent();
            beginTextEditing(editor_, id);
            return;
        }
        std::optional<ScreenshotAnnotation> made = state.current;
        dropCurrent();
        // A real drag sets the box's size; a click, or a release without a preview, makes a box of
        // the default size below.
        if (!click && made) {
            made->end = p;
            made->hasBorder = state.textBorder;
        } else {
            // The point is the box's top-left corner, and the far edges stop at the content
            // bounds: at x = 0.9 with a right bound of 1 the box is 0.1 wide instead of 0.28.
            made = newAnnotation(state, EditorTool::text, p,
                                 {std::min(p.x + clickTextWidth, B.maxX()), std::min(p.y + clickTextHeight, B.maxY())});
            made->hasBorder = state.textBorder;
            made->strokeScale = 1.0;
            made->filled = false;
        }
        // Kept because `made` is moved from in the commit. Editing has to start after the commit,
        // since beginTextEditing looks the annotation up by its id.
        const AnnotationID id = made->id;
        commit(document, std::move(*made));
        beginTextEditing(editor_, id);
        return;
    }
    case EditorTool::callout: {
        const ScreenshotAnnotation* hit = hitKind(s);
        if (hit && hit->tool == EditorTool::callout && click) {
            const AnnotationID id = hit->id;
            dropCurrent();
            beginTextEditing(editor_, id);
            return;
        }
        // A click at y = 0.5 gives a centre at 0.5 - 0.06 - 0.07 = 0.37. The box then reaches from
        // 0.31 to 0.43 and its lower edge is 0.07 above the tip.
        Point c = click ? Point{s.x, s.y - calloutHalfBox.y - calloutClickGap} : p;
        // Limits the centre by half a box on each side, so the box stays inside the content at
        // full size instead of being cut off.
        c.x = std::min(std::max(c.x, B.minX() + calloutHalfBox.x), B.maxX() - calloutHalfBox.x);
        c.y = std::min(std::max(c.y, B.minY() + calloutHalfBox.y), B.maxY() - calloutHalfBox.y);
        // Built afresh from the final centre rather than taken from the preview, so a click and a
        // drag end up the same way.
        ScreenshotAnnotation made = newCallout(state, c, s);
        const AnnotationID id = made.id;
        dropCurrent();
        commit(document, std::move(made));
        beginTextEditing(editor_, id);
        return;
    }
    case EditorTool::step: {
        // Tested and placed at the release point, so a step can still be shifted while the button
        // is down. Steps have no preview to drop.
        const ScreenshotAnnotation* hit = hitKind(p);
        if (hit && hit->tool == EditorTool::step && click) {
            beginTextEditing(editor_, hit->id);
            return;
        }
        ScreenshotAnnotation made = newAnnotation(state, EditorTool::step, p, p);
        made.fontHeight = markerFontHeight;
        made.strokeScale = 1.0;
        made.filled = false;
        made.number = nextStepNumber(state);
        commit(document, std::move(made));
        return;
    }
    case EditorTool::pencil: {
        std::optional<ScreenshotAnnotation> made = state.current;
        dropCurrent();
        // One point would draw no line, as smoothedPath gives just a move for it.
        if (made && made->points.size() >= 2)
            commit(document, std::move(*made));
        return;
    }
    case EditorTool::eyedropper: {
        // Samples where the press was, not where the pointer was let go.
        const std::optional<EditorColor> sampled = sampleColor(state.image, s);
        document.update([&](EditorState& changed) {
            if (sampled)
                setColor(document, *sampled);
            // The tool changes back even when there was no colour to pick.
            changed.tool = EditorTool::select;
        });
        return;
    }
    case EditorTool::crop:
        document.update([](EditorState& changed) {
            // Either side being too small is enough, so a plain click with the crop tool leaves no
            // crop.
            if (changed.cropRect
                && (changed.cropRect->width() < smallestCrop || changed.cropRect->height() < smallestCrop))
                changed.cropRect.reset();
        });
        return;
    }
}

// At the first event this decides what the gesture does and stores the starting values; each event
// then works from those values. Resize and move alter a copy of the annotation and write it back
// when it differs, so an idle press adds no undo step.
void CanvasGesture::selectChanged(const CanvasDragEvent& event, const Points& points)
{
    EditorDocument& document = editor_.document();
    const Point S = points.S;
    const Point P = points.P;
    const Point s = points.s;
    const Point p = points.p;
    if (!decided_) {
        // What the press grabs decides the whole gesture: a resize, a move,
        // or a pan that never grabs what passes under the pointer.
        decided_ = true;
        const EditorState& state = document.state();
        const ScreenshotAnnotation* selected = state.find(state.selectedID);
        // The selected annotation's handles are tried before any hit test, so they can be grabbed
        // even where another annotation lies on top. S is used because a clamped press from
        // outside would land on the border and could catch a handle there.
        const std::optional<ResizeHandle> handle = selected ? handleAt(*selected, S) : std::nullopt;
        if (selected && handle) {
            const Rect b = annotationBounds(*selected);
            // Taken before the drag changes anything, and kept aside until the first real change
            // makes it an undo entry.
            pressSnapshot_ = document.snapshot();
            document.update([&](EditorState& changed) {
                changed.resizeState = ResizeState{selected->id, *handle, {b.minX(), b.minY()}, {b.maxX(), b.maxY()},
                                                  isCornerHandle(*handle) && selected->tool == EditorTool::image};
            });
        } else if (const ScreenshotAnnotation* hit = state.find(hitTestAnnotation(state.annotations, S))) {
            pressSnapshot_ = document.snapshot();
            document.update([&](EditorState& changed) {
                const ScreenshotAnnotation grabbed = *hit;
                // Keeps the original geometry, so each event can shift it by the total distance.
                // Pictures anchor at the free point and the rest at the clamped one, matching the
                // choice made for the offset below.
                changed.moveState = MoveState{grabbed.id,
                                              grabbed.tool == EditorTool::image ? S : s,
                                              grabbed.start,
                                              grabbed.end,
                                              grabbed.points,
                                              grabbed.tailTip,
                                              changed.selectedID == grabbed.id};
                // Must follow the MoveState above, which compares the old selection with this id;
                // in the other order each press would look like one on an already selected
                // annotation.
                changed.selectedID = grabbed.id;
                adoptStyle(changed, grabbed);
            });
        } else {
            // Nothing was grabbed, so the drag pans. The pan at the press is stored for the later
            // events to start from.
            document.update([&](EditorState& changed) { changed.panGestureStart = editor_.viewport().pan.get(); });
        }
    }

    const EditorState& state = document.state();
    if (state.resizeState) {
        const ResizeState resize = *state.resizeState;
        const ScreenshotAnnotation* target = state.find(resize.id);
        // The annotation may be gone from the list by now; the event is then ignored.
        if (!target)
            return;
        ScreenshotAnnotation reshaped = *target;
        // Pictures may be dragged beyond the content bounds, so they get the free point.
        applyResize(resize, target->tool == EditorTool::image ? P : p, reshaped, event.shift);
        if (reshaped == *target)
            return;
        document.update([&](EditorState& changed) {
            // Has to run before the write below. It has an effect at the first change of the
            // gesture, so a long drag is one undo step.
            recordPressSnapshot();
            *changed.find(resize.id) = std::move(reshaped);
        });
        return;
    }
    if (state.moveState) {
        const MoveState move = *state.moveState;
        const ScreenshotAnnotation* target = state.find(move.id);
        if (!target)
            return;
        const bool isImage = target->tool == EditorTool::image;
        // The distance from the press, not from the last event. With the anchor at 0.5 and the
        // pointer at 0.6, a start originally at 0.2 goes to 0.3 however many events came between,
        // and a shape squeezed at an edge regains its form when dragged back.
        const Point d = (isImage ? P : p) - move.anchor;
        const Rect& B = editor_.viewport().contentBounds;
        // Each point stops at the content bounds on its own, so a shape
        // pushed against an edge is squeezed there; pictures are free.
        const auto moved = [&](Point original) { return isImage ? original + d : clampedTo(original + d, B); };
        ScreenshotAnnotation shifted = *target;
        shifted.start = moved(move.originalStart);
        shifted.end = moved(move.originalEnd);
        if (!move.originalPoints.empty()) {
            // Refilled from the originals, in the same order, rather than shifted in place.
            shifted.points.clear();
            for (const Point point : move.originalPoints)
                shifted.points.push_back(moved(point));
        }
        // The tail tip travels with the box and is held to the same bounds.
        if (move.originalTailTip)
            shifted.tailTip = moved(*move.originalTailTip);
        if (shifted == *target)
            return;
        document.update([&](EditorState& changed) {
            recordPressSnapshot();
            *changed.find(move.id) = std::move(shifted);
        });
        return;
    }
    if (state.panGestureStart)
        editor_.viewport().setPanFromDrag(*state.panGestureStart, event.location - event.startLocation);
}

// Pushes the state from the press as an undo entry at most once per gesture: the exchange empties
// the member, so later calls find nothing to push.
void CanvasGesture::recordPressSnapshot()
{
    if (pressSnapshot_)
        editor_.document().pushUndo(std::move(*std::exchange(pressSnapshot_, std::nullopt)));
}

// Closes the resize, move or pan and tells clicks from drags. A first click selects; a click on an
// annotation selected before opens its text, if its kind has any.
void CanvasGesture::selectEnded(const Points& points)
{
    EditorDocument& document = editor_.document();
    const EditorState& state = document.state();
    const bool click = isClick(points);
    // Just noted here and acted on at the end, so that editing starts after the gesture's own
    // state is cleared.
    std::optional<AnnotationID> editText;
    if (state.resizeState) {
        document.update([](EditorState& changed) {
            changed.selectedID = changed.resizeState->id;
            changed.resizeState.reset();
        });
    } else if (state.moveState) {
        const MoveState move = *state.moveState;
        document.update([&](EditorState& changed) {
            changed.selectedID = move.id;
            changed.moveState.reset();
        });
        const ScreenshotAnnotation* moved = state.find(move.id);
        // `wasSelected` dates from the press. The press itself already selected the annotation, so
        // the current selection couldn't tell a first click from a second.
        if (click && move.wasSelected && moved && isTextBearing(moved->tool))
            editText = move.id;
    } else if (!state.panGestureStart || click) {
        const ScreenshotAnnotation* hit = state.find(hitTestAnnotation(state.annotations, points.s));
        if (!hit) {
            document.clearSelection();
        } else if (state.selectedID == hit->id && isTextBearing(hit->tool)) {
            editText = hit->id;
        } else {
            document.update([&](EditorState& changed) {
                changed.selectedID = hit->id;
                adoptStyle(changed, *hit);
            });
        }
    }
    document.update([](EditorState& changed) { changed.panGestureStart.reset(); });
    resetSelectGesture();
    if (editText)
        beginTextEditing(editor_, *editText);
}

void CanvasGesture::resetSelectGesture()
{
    decided_ = false;
    // A snapshot still held here belongs to a press that changed nothing, so it is thrown away.
    pressSnapshot_.reset();
}

// Makes the annotation both selected and edited, fills in a starting text where the label was
// implied, and asks for the keyboard focus in a later task.
void beginTextEditing(ScreenshotEditor& editor, const AnnotationID& id)
{
    editor.document().update([&](EditorState& state) {
        state.editingID = id;
        state.selectedID = id;
        ScreenshotAnnotation* edited = state.find(id);
        if (!edited)
            return;
        // An empty ruler shows its measured length, so the field opens with that label instead of
        // blank. Steps get their number for the same reason.
        if (edited->tool == EditorTool::ruler && edited->text.empty())
            edited->text = rulerLabel(*edited, state.image.pixelSize());
        if (edited->tool == EditorTool::step && edited->text.empty())
            edited->text = std::to_string(edited->number);
        adoptStyle(state, *edited);
    });
    // Once the view has made the text field that takes the focus.
    if (const auto& main = editor.services().main) {
        // The lambda runs later and holds the editor by reference, so it is wrapped in the
        // editor's lifetime guard. Without a main scheduler no focus is requested.
        main->async(editor.lifetime().guard(
            [&editor] { editor.document().update([](EditorState& state) { state.textFieldFocused = true; }); }));
    }
}

// One more than the largest number in use, so gaps aren't filled: after 1, 2 and 5 comes 6, and
// the first step is 1. A step's own text plays no part.
int nextStepNumber(const EditorState& state)
{
    int largest = 0;
    for (const ScreenshotAnnotation& annotation : state.annotations) {
        if (annotation.tool == EditorTool::step)
            largest = std::max(largest, annotation.number);
    }
    return largest + 1;
}

std::optional<EditorColor> sampleColor(const EditorImage& image, Point normalised)
{
    if (!image.hasBitmap())
        return std::nullopt;
    const platform::CapturedImage& bitmap = *image.bitmap;
    const auto pick = [](double u, int size) {
        const double at = std::trunc(u * size);
        // Clamped while still a double, because converting an out-of-range double to int is
        // undefined. In an image 800 wide, 1.0 gives 800 and becomes 799, and a point left of the
        // image reads column 0.
        return static_cast<int>(std::clamp(at, 0.0, static_cast<double>(size - 1)));
    };
    const std::uint32_t pixel = bitmap.pixel(pick(normalised.x, bitmap.width), pick(normalised.y, bitmap.height));
    const auto channel = [pixel](int shift) { return static_cast<double>((pixel >> shift) & 0xffu) / 255.0; };
    // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. The top byte is ignored and
    // the colour is opaque: 0x00FF8000 gives 1, about 0.5 and 0.
    return EditorColor{channel(16), channel(8), channel(0), 1.0};
}

// Makes the style of a grabbed or edited annotation the current one, which newAnnotation then
// gives to what is drawn next.
void adoptStyle(EditorState& state, const ScreenshotAnnotation& annotation)
{
    state.color = annotation.color;
    state.strokeScale = annotation.strokeScale;
    state.fillShapes = annotation.filled;
    // Steps and pencil strokes carry the fixed marker height, which would otherwise replace the
    // chosen text size.
    if (annotation.tool == EditorTool::text)
        state.fontHeight = annotation.fontHeight;
}

} // namespace tervalin::app
