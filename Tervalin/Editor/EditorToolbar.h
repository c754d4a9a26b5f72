// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorTool.h"

#include <array>
#include <string_view>

namespace tervalin::app {

struct EditorState;

// One tool as the toolbar and the "More tools" menu offer it: its symbol,
// the hover text of its toolbar button and its title in the menu.
struct ToolCatalogEntry {
    EditorTool tool;
    std::string_view symbol;
    std::string_view help;
    std::string_view title;
};

// The tools in toolbar order; placed pictures come only from insertion and
// have no entry.
inline constexpr std::array<ToolCatalogEntry, 14> toolCatalog{{
    {EditorTool::select, "cursorarrow", "Select — move and resize annotations", "Select"},
    {EditorTool::arrow, "arrow.up.right", "Arrow", "Arrow"},
    {EditorTool::line, "line.diagonal", "Line", "Line"},
    {EditorTool::ruler, "ruler", "Ruler — measures in px; click the number to relabel (e.g. ft)", "Ruler"},
    {EditorTool::rectangle, "rectangle", "Rectangle", "Rectangle"},
    {EditorTool::oval, "circle", "Ellipse", "Ellipse"},
    {EditorTool::highlight, "highlighter", "Highlighter", "Highlighter"},
    {EditorTool::text, "textformat", "Text", "Text"},
    {EditorTool::callout, "bubble.left.fill", "Speech bubble", "Speech bubble"},
    {EditorTool::step, "number.circle", "Numbered step", "Numbered step"},
    {EditorTool::pencil, "scribble", "Pencil", "Pencil"},
    {EditorTool::eyedropper, "eyedropper", "Color picker", "Color picker"},
    {EditorTool::blur, "square.grid.3x3.fill", "Blur / pixelate", "Blur / pixelate"},
    {EditorTool::crop, "crop", "Crop", "Crop"},
}};

// The items of the toolbar's row after the tools, in order.
enum class ToolbarCommand {
    addImage,   // menu: paste or load a picture
    emoji,      // the emoji palette
    separator,
    backdrop,   // backdrop on and off
    recognizeText,
    arrange,    // menu: rotate, flip, resize, order
    deleteSelected,
    undo,
    redo,
};

struct ToolbarCommandEntry {
    ToolbarCommand command;
    std::string_view symbol;
    std::string_view help;
};

inline constexpr std::array<ToolbarCommandEntry, 10> toolbarCommands{{
    {ToolbarCommand::addImage, "photo.badge.plus", "Add an image on top — paste from the clipboard or load a file"},
    {ToolbarCommand::emoji, "face.smiling", "Add an emoji sticker"},
    {ToolbarCommand::separator, "", ""},
    {ToolbarCommand::backdrop, "rectangle.on.rectangle.angled", "Backdrop"},
    {ToolbarCommand::recognizeText, "doc.text.viewfinder", "Select text (OCR)"},
    {ToolbarCommand::arrange, "crop.rotate", "Rotate, flip, resize, and arrange"},
    {ToolbarCommand::separator, "", ""},
    {ToolbarCommand::deleteSelected, "trash", "Delete selected"},
    {ToolbarCommand::undo, "arrow.uturn.backward", "Undo (Ctrl+Z)"},
    {ToolbarCommand::redo, "arrow.uturn.forward", "Redo (Ctrl+Shift+Z)"},
}};

// How a toolbar button shows the editor's state.
struct ToolbarItemState {
    bool active = false;
    bool disabled = false;

    bool operator==(const ToolbarItemState&) const = default;
};
ToolbarItemState toolButtonState(const EditorState& state, EditorTool tool);
ToolbarItemState commandButtonState(const EditorState& state, ToolbarCommand command);

// The emoji offered as stickers, in the palette's order.
inline constexpr std::array<std::string_view, 56> stickerEmojis{
    "✅", "❌", "⭐️", "🔥", "💡", "⚠️", "❓", "❗️", "👉", "👈", "👆", "👇", "👍", "👎",
    "👏", "🙌", "😀", "😂", "🤔", "😍", "😎", "😅", "🙂", "😮", "😢", "😡", "🥳", "🤯",
    "🙄", "😴", "🤩", "🫠", "❤️", "🧡", "💛", "💚", "💙", "💜", "🖤", "💯", "💥", "✨",
    "🎉", "🎯", "🚀", "🏆", "🔒", "🔑", "📌", "📎", "🔍", "🔔", "💬", "💭", "📝", "⏰",
};
// The palette's grid.
inline constexpr int emojiPaletteColumns = 8;

} // namespace tervalin::app
