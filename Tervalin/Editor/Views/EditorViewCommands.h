// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorImage.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>

class QIcon;
class QMenu;

namespace tervalin::app {

class ScreenshotEditor;
struct EditorState;

// The commands of an editor's image operations, backdrop and text
// recognition, given by whoever builds them; an empty one does nothing.
struct EditorImageOperations {
    std::function<void()> rotateLeft;
    std::function<void()> rotateRight;
    std::function<void()> flipHorizontal;
    std::function<void()> flipVertical;
    std::function<void()> bringToFront;
    std::function<void()> sendToBack;
    std::function<void()> toggleBackdrop;
    std::function<void()> recognizeText;
    // The header's crop buttons and output actions.
    std::function<void()> applyCrop;
    std::function<void()> cancelCrop;
    std::function<void()> copyResult;
    std::function<void()> saveResult;
    std::function<void()> pinResult;
    // The resize sheet's Apply, with the pixel size asked for.
    std::function<void(vantrel::core::Size)> resize;
    // The document as it leaves the editor; empty: the image with its
    // annotations.
    std::function<EditorImage(const EditorState&)> flatten;
};

// The toolbar's and menus' commands that need the window: loading a picture
// through a file dialog and rendering emoji stickers, on top of the
// editor's own commands. Main thread only.
class EditorViewCommands {
public:
    EditorViewCommands(ScreenshotEditor& editor, QWidget* window, EditorImageOperations operations = {});

    ScreenshotEditor& editor() const { return editor_; }
    const EditorImageOperations& operations() const { return operations_; }

    void pasteImage();
    // A modal file dialog for one picture of a type Qt reads.
    void loadImageFromFile();
    void addEmojiSticker(const std::string& emoji);
    void toggleEmojiPalette();
    void deleteSelected();
    void undo();
    void redo();

    static constexpr double emojiFontSize = 220;

private:
    ScreenshotEditor& editor_;
    QPointer<QWidget> window_;
    EditorImageOperations operations_;
};

// A 16-point icon of a symbol in the widget's text colour.
QIcon symbolIcon(std::string_view symbol, const QWidget* widget);

// The menus of the top bar, in their order, without shortcuts. Their
// enabled states are read from the editor each time they open.
QMenu* makeAddImageMenu(EditorViewCommands& commands, QWidget* parent);
QMenu* makeArrangeMenu(EditorViewCommands& commands, QWidget* parent);
QMenu* makeMoreToolsMenu(EditorViewCommands& commands, QWidget* parent);

} // namespace tervalin::app
