// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorDocument.h"

#include "Tervalin/Editor/EditorPixellator.h"

#include <algorithm>
#include <cctype>

namespace tervalin::app {

namespace {

// Keeps the editor's state and tells observers when it changes. Changes go through update(), which
// may be nested: the inner calls work on the same state, and the revision observers follow rises
// once, after the outermost call. Undo and redo move snapshots between two stacks, and a restored
// image gets its pixelated copy made anew, which may arrive later.
bool isBlank(const std::string& text)
{
    // Empty text counts as blank, since all_of holds for no characters. The parameter is unsigned
    // because std::isspace is undefined for the negative values that non-ASCII bytes can have as
    // plain char.
    return std::ranges::all_of(text, [](unsigned char c) { return std::isspace(c) != 0; });
}

} // namespace

ScreenshotAnnotation* EditorState::find(const AnnotationID& id)
{
    // The pointer leads into the vector, so adding or erasing annotations can invalidate it.
    const auto found = std::ranges::find(annotations, id, &ScreenshotAnnotation::id);
    return found == annotations.end() ? nullptr : &*found;
}

const ScreenshotAnnotation* EditorState::find(const AnnotationID& id) const
{
    return const_cast<EditorState*>(this)->find(id);
}

ScreenshotAnnotation* EditorState::find(const std::optional<AnnotationID>& id) { return id ? find(*id) : nullptr; }

const ScreenshotAnnotation* EditorState::find(const std::optional<AnnotationID>& id) const
{
    return id ? find(*id) : nullptr;
}

EditorDocument::EditorDocument(EditorImage image, std::shared_ptr<EditorPixellator> pixellator)
    : pixellator_(std::move(pixellator))
{
    state_.image = std::move(image);
}

EditorDocument::~EditorDocument() = default;

void EditorDocument::update(const std::function<void(EditorState&)>& change)
{
    struct Depth {
        explicit Depth(int& depth) : depth_(depth) { ++depth_; }
        ~Depth() { --depth_; }
        int& depth_;
    };
    {
        Depth depth(updateDepth_);
        change(state_);
    }
    // Depth has already counted this call out, so only the outermost one finds 0 here. If the
    // change throws, the depth is still restored but observers are not told.
    if (updateDepth_ == 0)
        revision_.set(revision_.get() + 1);
}

platform::Subscription EditorDocument::observe(std::function<void()> observer)
{
    return revision_.subscribe([observer = std::move(observer)](std::uint64_t) { observer(); });
}

EditorSnapshot EditorDocument::snapshot() const
{
    // Tool, crop and backdrop are not part of a snapshot, so undo leaves them as they are.
    return {state_.image, state_.annotations, state_.pixelRevision};
}

void EditorDocument::pushUndo() { pushUndo(snapshot()); }

void EditorDocument::pushUndo(EditorSnapshot before)
{
    update([&before](EditorState& state) {
        state.undoStack.push_back(std::move(before));
        if (state.undoStack.size() > undoLimit)
            state.undoStack.erase(state.undoStack.begin(),
                                  state.undoStack.begin() + static_cast<std::ptrdiff_t>(state.undoStack.size() - undoLimit));
        state.redoStack.clear();
    });
}

void EditorDocument::restore(std::vector<EditorSnapshot>& from, std::vector<EditorSnapshot>& to)
{
    update([&](EditorState& state) {
        // Comes first so that a text box left blank is gone before the current state is saved to
        // the other stack. It also ends text editing when there is nothing to restore.
        finishTextEditing();
        if (from.empty())
            return;
        EditorSnapshot restored = std::move(from.back());
        from.pop_back();
        // Must precede the assignments below, which overwrite what it saves. With steps A and B
        // and the document at C, undo leaves A, shows B and puts C on the redo stack.
        to.push_back(snapshot());
        state.editingID.reset();
        state.pixelRevision = std::move(restored.pixelRevision);
        state.image = std::move(restored.image);
        state.annotations = std::move(restored.annotations);
        rebuildPixelatedImage();
        state.selectedID.reset();
        state.editingID.reset();
        state.textFieldFocused = false;
    });
}

void EditorDocument::undo() { restore(state_.undoStack, state_.redoStack); }

void EditorDocument::redo() { restore(state_.redoStack, state_.undoStack); }

void EditorDocument::finishTextEditing()
{
    update([](EditorState& state) {
        state.textFieldFocused = false;
        if (!state.editingID)
            return;
        const auto edited = std::ranges::find(state.annotations, *state.editingID, &ScreenshotAnnotation::id);
        // A ruler falls back to its measured length and a step to its
        // number, so only text boxes and callouts left blank go.
        if (edited != state.annotations.end() && edited->tool != EditorTool::ruler
            && edited->tool != EditorTool::step && isBlank(edited->text)) {
            // The id is compared before the erase, which invalidates the iterator.
            if (state.selectedID == edited->id)
                state.selectedID.reset();
            state.annotations.erase(edited);
        }
        state.editingID.reset();
    });
}

void EditorDocument::selectTool(EditorTool tool)
{
    update([&](EditorState& state) {
        // Must run before clearSelection(), which forgets the edited id without removing an
        // annotation left blank.
        finishTextEditing();
        state.tool = tool;
        if (tool != EditorTool::select)
            clearSelection();
    });
}

void EditorDocument::clearSelection()
{
    update([](EditorState& state) {
        state.selectedID.reset();
        state.editingID.reset();
        state.textFieldFocused = false;
    });
}

void EditorDocument::applyStrokeScale(double scale)
{
    update([scale](EditorState& state) {
        state.strokeScale = scale;
        // The selected annotation takes precedence over the edited one; with neither, only the
        // state's own scale changes.
        const auto& target = state.selectedID ? state.selectedID : state.editingID;
        if (!target)
            return;
        if (ScreenshotAnnotation* annotation = state.find(*target))
            annotation->strokeScale = scale;
    });
}

void EditorDocument::rebuildPixelatedImage()
{
    const std::uint64_t generation = ++pixellationGeneration_;
    // The old copy goes at once, so it is never paired with a newer image. It stays empty without
    // a pixellator or when the result is empty.
    update([](EditorState& state) { state.pixelatedImage.reset(); });
    if (!pixellator_)
        return;
    // A copy that comes back after a newer image or strength asked for
    // another is dropped.
    pixellator_->make(state_.image, state_.blurStrength,
                      lifetime_.guard([this, generation](std::optional<EditorImage> pixellated) {
                          if (generation != pixellationGeneration_)
                              return;
                          update([&](EditorState& state) { state.pixelatedImage = std::move(pixellated); });
                      }));
}

bool EditorDocument::isEdited() const
{
    // Looks at the content, not the undo stack, so undoing the last annotation can make the
    // document unedited again. A crop rectangle alone does not count.
    return state_.pixelRevision.has_value() || !state_.annotations.empty() || state_.backdrop != BackdropStyle::none;
}

} // namespace tervalin::app
