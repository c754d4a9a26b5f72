// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include "Tervalin/Editor/EditorImage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tervalin::app {

class EditorBubble;
class EditorCanvasView;
class EditorPropertiesBar;
class EditorSheets;
class EditorToolRow;
class EditorToolScroller;
class EditorTooltipModel;
class EditorTopBar;
class EditorTrailingGroup;
class EditorViewCommands;
class ScreenshotEditor;
struct EditorImageOperations;

// The content of an editor window: the top bar over the canvas. It holds
// the keyboard focus while the editor has it, starts the editor when first
// shown, and reports the edits when its window has closed.
class ScreenshotEditorView : public QWidget {
    Q_OBJECT
public:
    explicit ScreenshotEditorView(std::shared_ptr<ScreenshotEditor> editor, QWidget* parent = nullptr);
    ScreenshotEditorView(std::shared_ptr<ScreenshotEditor> editor, EditorImageOperations operations,
                         QWidget* parent = nullptr);
    ~ScreenshotEditorView() override;

    ScreenshotEditor& editor() const { return *editor_; }
    EditorTopBar* topBar() const { return topBar_; }
    EditorCanvasView* canvas() const { return canvas_; }
    EditorToolRow* toolRow() const { return toolRow_; }
    EditorToolScroller* toolScroller() const { return toolScroller_; }
    EditorTrailingGroup* trailingGroup() const { return trailing_; }
    EditorPropertiesBar* propertiesBar() const { return propertiesBar_; }
    EditorTooltipModel& tooltip() const { return *tooltip_; }
    EditorBubble* tooltipBubble() const { return tooltipBubble_; }
    EditorBubble* messageBubble() const { return messageBubble_; }
    // The resize and recognised-text sheets and the backdrop panel.
    EditorSheets* sheets() const { return sheets_; }

    // Makes the screenshot history's picker, shown over the editor while
    // the document asks for it; it hands the chosen picture or none.
    using HistoryPickerFactory =
        std::function<QWidget*(std::function<void(EditorImage)> pick, std::function<void()> cancel, QWidget* parent)>;
    void setHistoryPickerFactory(HistoryPickerFactory factory);

    // The window closed: the edited image goes to the caller, once.
    void disappear();

protected:
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followFocus();
    void documentChanged();
    // A new selection outside text editing, and the end of a text edit,
    // give the editor the keyboard focus back.
    void regainFocus();
    void placeBubbles();
    void syncHistoryPicker();

    std::shared_ptr<ScreenshotEditor> editor_;
    EditorTopBar* topBar_;
    EditorCanvasView* canvas_;
    std::unique_ptr<EditorViewCommands> commands_;
    std::unique_ptr<EditorTooltipModel> tooltip_;
    EditorToolRow* toolRow_ = nullptr;
    EditorToolScroller* toolScroller_ = nullptr;
    EditorTrailingGroup* trailing_ = nullptr;
    EditorPropertiesBar* propertiesBar_ = nullptr;
    EditorBubble* tooltipBubble_ = nullptr;
    EditorBubble* messageBubble_ = nullptr;
    EditorSheets* sheets_ = nullptr;
    HistoryPickerFactory historyPickerFactory_;
    QWidget* historyPicker_ = nullptr;
    std::optional<std::string> lastSelectedID_;
    std::optional<std::string> lastEditingID_;
    platform::Subscription observation_;
    platform::Subscription tooltipObservation_;
};

} // namespace tervalin::app
