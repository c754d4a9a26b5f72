// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <map>
#include <vector>

class QAbstractButton;
class QMenu;

namespace tervalin::app {

class EditorTooltipModel;
class EditorViewCommands;
class EmojiPalette;
class ToolbarIconButton;
enum class EditorTool;
enum class ToolbarCommand;

// The top bar's row of tools and commands, in their order: the 14 tools,
// the add-image menu, the emoji palette's button, the backdrop, text
// recognition, the arrange menu, delete, undo and redo, with separators
// between the groups. Buttons show the editor's state as it changes.
class EditorToolRow : public QWidget {
    Q_OBJECT
public:
    EditorToolRow(EditorViewCommands& commands, EditorTooltipModel& tooltip, QWidget* parent = nullptr);
    ~EditorToolRow() override;

    ToolbarIconButton* toolButton(EditorTool tool) const;
    ToolbarIconButton* commandButton(ToolbarCommand command) const;
    QMenu* addImageMenu() const { return addImageMenu_; }
    QMenu* arrangeMenu() const { return arrangeMenu_; }
    EmojiPalette* emojiPalette() const { return emojiPalette_; }
    // Items in order, separators included.
    int itemCount() const;

private:
    void refresh();

    EditorViewCommands& commands_;
    std::map<EditorTool, ToolbarIconButton*> tools_;
    std::map<ToolbarCommand, ToolbarIconButton*> commandButtons_;
    QMenu* addImageMenu_ = nullptr;
    QMenu* arrangeMenu_ = nullptr;
    EmojiPalette* emojiPalette_ = nullptr;
    platform::Subscription observation_;
};

// The trailing group of the top bar: the "More tools" menu's button, the
// crop's Apply and Cancel while a crop is pending, the copy, save and pin
// buttons and the title. It keeps its width while the tool row scrolls.
class EditorTrailingGroup : public QWidget {
    Q_OBJECT
public:
    EditorTrailingGroup(EditorViewCommands& commands, EditorTooltipModel& tooltip, QWidget* parent = nullptr);

    ToolbarIconButton* moreToolsButton() const { return more_; }
    QMenu* moreToolsMenu() const { return menu_; }
    QAbstractButton* applyCropButton() const { return applyCrop_; }
    QAbstractButton* cancelCropButton() const { return cancelCrop_; }
    ToolbarIconButton* copyButton() const { return copy_; }
    ToolbarIconButton* saveButton() const { return save_; }
    ToolbarIconButton* pinButton() const { return pin_; }
    QWidget* title() const { return title_; }

private:
    void refresh();

    ToolbarIconButton* more_;
    QMenu* menu_;
    QAbstractButton* applyCrop_ = nullptr;
    QAbstractButton* cancelCrop_ = nullptr;
    QWidget* cropSeparator_ = nullptr;
    ToolbarIconButton* copy_ = nullptr;
    ToolbarIconButton* save_ = nullptr;
    ToolbarIconButton* pin_ = nullptr;
    QWidget* title_ = nullptr;
    EditorViewCommands& commands_;
    platform::Subscription observation_;
};

// The emoji stickers in a grid of 8 columns, as a popup under its button.
class EmojiPalette : public QWidget {
    Q_OBJECT
public:
    explicit EmojiPalette(std::function<void(const std::string&)> onPick, QWidget* parent = nullptr);

    int rows() const;
    int columns() const;

signals:
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;
};

} // namespace tervalin::app
