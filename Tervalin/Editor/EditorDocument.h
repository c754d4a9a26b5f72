// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/AnnotationGeometry.h"
#include "Tervalin/Editor/BackdropStyle.h"
#include "Tervalin/Editor/EditorImage.h"
#include "Tervalin/Editor/ScreenshotAnnotation.h"
#include "Tervalin/App/Lifetime.h"

#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Subscription.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {

class EditorPixellator;

// A drag-move in progress: the annotation as it was at the press.
struct MoveState {
    AnnotationID id;
    // The press point, normalised.
    Point anchor;
    Point originalStart;
    Point originalEnd;
    std::vector<Point> originalPoints;
    std::optional<Point> originalTailTip;
    // The annotation was already selected before the press.
    bool wasSelected = false;

    bool operator==(const MoveState&) const = default;
};

// The document as one undo step keeps it.
struct EditorSnapshot {
    EditorImage image;
    std::vector<ScreenshotAnnotation> annotations;
    std::optional<std::string> pixelRevision;
};

// Everything an editor window edits and shows: the base image, the
// annotations over it, the settings for new annotations, the selection and
// text editing, the backdrop and the undo history.
struct EditorState {
    EditorImage image;
    // The pixellated copy of `image` that blur regions show; none until it
    // is made, and when it cannot be.
    std::optional<EditorImage> pixelatedImage;
    // The crop rectangle while the crop tool is choosing one.
    std::optional<Rect> cropRect;
    EditorTool tool = EditorTool::select;
    // Colour and text size of new annotations.
    EditorColor color = editorColors::red;
    double fontHeight = 0.06;
    // Bottom to top.
    std::vector<ScreenshotAnnotation> annotations;
    // The annotation a drag is drawing, not yet in `annotations`.
    std::optional<ScreenshotAnnotation> current;
    std::optional<AnnotationID> selectedID;
    // The annotation whose text is being edited.
    std::optional<AnnotationID> editingID;
    std::optional<MoveState> moveState;
    std::optional<ResizeState> resizeState;
    // Border, stroke width multiplier and fill of new annotations.
    bool textBorder = false;
    double strokeScale = 1.0;
    bool fillShapes = false;
    // The pixel-block size of blur regions, as a fraction of the image's
    // pixel width.
    double blurStrength = 0.012;

    BackdropStyle backdrop = BackdropStyle::none;
    double backdropPadding = 0.09;
    double backdropCorner = 0.025;
    bool backdropShadow = true;
    bool backdropPanelCollapsed = false;
    BackdropStyle lastBackdrop = BackdropStyle::ocean;

    // A fresh UUID from every change of the pixels of `image`; none while it
    // is the image the editor was opened with.
    std::optional<std::string> pixelRevision;
    // Oldest first.
    std::vector<EditorSnapshot> undoStack;
    std::vector<EditorSnapshot> redoStack;

    // Keyboard focus: the edited annotation's text field, or the editor.
    bool textFieldFocused = false;
    bool editorFocused = false;
    // The viewport's pan when a drag started panning it.
    std::optional<Size> panGestureStart;
    // From a press that ended a text edit to the release of that gesture,
    // which does nothing else.
    bool consumedGesture = false;
    // The short message at the bottom of the window.
    std::optional<std::string> transientMessage;
    // Popovers and sheets the view presents.
    bool showEmojiPalette = false;
    bool showColorPopover = false;
    bool showHistoryPicker = false;
    bool showResizeSheet = false;
    // The last recognised text, and its sheet.
    std::optional<std::string> ocrText;
    bool showOCRSheet = false;

    ScreenshotAnnotation* find(const AnnotationID& id);
    const ScreenshotAnnotation* find(const AnnotationID& id) const;
    ScreenshotAnnotation* find(const std::optional<AnnotationID>& id);
    const ScreenshotAnnotation* find(const std::optional<AnnotationID>& id) const;

    // The annotation being edited, else the selected one: what a restyle
    // or a delete reaches.
    const std::optional<AnnotationID>& focusedID() const { return editingID ? editingID : selectedID; }
};

// An editor's document with its undo history. Every change goes through
// update() or one of the operations, and each tells the observers once when
// it is done. Main queue only.
class EditorDocument {
public:
    // Undo steps kept; older ones are forgotten.
    static constexpr std::size_t undoLimit = 40;

    // Without a pixellator blur regions never get their pixellated copy.
    explicit EditorDocument(EditorImage image, std::shared_ptr<EditorPixellator> pixellator = nullptr);
    ~EditorDocument();
    EditorDocument(const EditorDocument&) = delete;
    EditorDocument& operator=(const EditorDocument&) = delete;

    const EditorState& state() const { return state_; }

    // Calls `change` with the state to change, then the observers. Changes
    // nested inside it are told once, with the outermost.
    void update(const std::function<void(EditorState&)>& change);
    platform::Subscription observe(std::function<void()> observer);
    // Counts the changes told to the observers.
    std::uint64_t revision() const { return revision_.get(); }

    // Records the document before an undoable change; forgets the redo
    // history.
    void pushUndo();
    // Records `before`, the document as it was taken earlier, as the undo
    // step of a change that has only now turned out to be one.
    void pushUndo(EditorSnapshot before);
    // The document as an undo step would keep it now.
    EditorSnapshot snapshot() const;
    void undo();
    void redo();
    // Ends the editing of a text; a text box or callout left blank goes.
    void finishTextEditing();
    // Any tool but `select` also clears the selection.
    void selectTool(EditorTool tool);
    void clearSelection();
    // The stroke multiplier for new annotations and the selected (else the
    // edited) one; not an undo step.
    void applyStrokeScale(double scale);
    // Starts making the pixellated copy of the image at the blur strength;
    // until it is there, blur regions show their placeholder.
    void rebuildPixelatedImage();

    // The pixels were changed, an annotation was made or a backdrop chosen.
    bool isEdited() const;

private:
    void restore(std::vector<EditorSnapshot>& from, std::vector<EditorSnapshot>& to);

    EditorState state_;
    std::shared_ptr<EditorPixellator> pixellator_;
    std::uint64_t pixellationGeneration_ = 0;
    int updateDepth_ = 0;
    platform::Published<std::uint64_t> revision_{0};
    Lifetime lifetime_;
};

} // namespace tervalin::app
