// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/EditorViewCommands.h"

#include "Tervalin/Editor/EditorImageInsertion.h"
#include "Tervalin/Editor/EditorStyleCommands.h"
#include "Tervalin/Editor/EditorToolbar.h"
#include "Tervalin/Editor/ScreenshotEditor.h"
#include "Tervalin/Editor/Views/EditorQt.h"
#include "Tervalin/Editor/Views/EmojiImage.h"

#include "Platform/UI/SymbolRegistry.h"

#include <QFileDialog>
#include <QImageReader>
#include <QMenu>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>

namespace tervalin::app {

// Renders symbols to icons, builds the editor's menus and carries out the commands behind them.
// Menu items end either in a method of the commands object, in a direct change to the editor's
// document, or in a copy of one of the image operations handed in at construction. Inserted
// pictures and stickers are first turned into an editor image and then passed to the same
// insertion call with their own size limit. Lambdas hold the commands object by reference, so it
// has to outlive the menus.
QIcon symbolIcon(std::string_view symbol, const QWidget* widget)
{
    constexpr int side = 16;
    const double ratio = widget ? widget->devicePixelRatioF() : 1.0;
    // The pixmap is sized in device pixels but painted in 16-point coordinates: a ratio of 1.5
    // gives 24 by 24 pixels, and the ratio set on it scales the painter to match.
    QPixmap pixmap(static_cast<int>(side * ratio), static_cast<int>(side * ratio));
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, so it is cleared before the symbol is painted over it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = widget ? widget->palette().windowText().color() : QColor(Qt::black);
    platform::SymbolRegistry::standard().paint(painter, QRectF(0, 0, side, side), symbol, colour);
    return QIcon(pixmap);
}

namespace {

// Appends one item that runs the given function when triggered. The function is kept inside the
// connection, so the caller's copy may go away; an empty one leaves the item visible but without
// effect. An empty symbol gives an item without an icon. The title is converted to a QString
// during the call, so a temporary string's buffer is enough.
QAction* addItem(QMenu* menu, const char* title, std::string_view symbol, std::function<void()> run)
{
    QAction* action = symbol.empty() ? menu->addAction(QString::fromUtf8(title))
                                     : menu->addAction(symbolIcon(symbol, menu), QString::fromUtf8(title));
    QObject::connect(action, &QAction::triggered, menu, [run = std::move(run)] {
        if (run)
            run();
    });
    return action;
}

// Used both for the standalone arrange menu and for the submenu of the larger one. The operations
// are copied into the items as they are added.
void fillArrangeMenu(QMenu* menu, EditorViewCommands& commands)
{
    const EditorImageOperations& op = commands.operations();
    addItem(menu, "Rotate left", "rotate.left", op.rotateLeft);
    addItem(menu, "Rotate right", "rotate.right", op.rotateRight);
    menu->addSeparator();
    addItem(menu, "Flip horizontal", "arrow.left.and.right", op.flipHorizontal);
    addItem(menu, "Flip vertical", "arrow.up.and.down", op.flipVertical);
    menu->addSeparator();
    // Resizes nothing itself: it sets a flag in the editor's state, through update() like other
    // state changes here.
    addItem(menu, "Resize…", "arrow.up.backward.and.arrow.down.forward", [&commands] {
        commands.editor().document().update([](EditorState& state) { state.showResizeSheet = true; });
    });
    menu->addSeparator();
    addItem(menu, "Bring to front", "", op.bringToFront);
    addItem(menu, "Send to back", "", op.sendToBack);
}

void fillMoreToolsMenu(QMenu* menu, EditorViewCommands& commands)
{
    ScreenshotEditor& editor = commands.editor();
    EditorDocument& document = editor.document();
    const EditorState& state = document.state();
    for (const ToolCatalogEntry& entry : toolCatalog) {
        // The tool is captured by value, so each item keeps its own.
        addItem(menu, std::string(entry.title).c_str(), entry.symbol,
                [&document, tool = entry.tool] { document.selectTool(tool); });
    }
    menu->addSeparator();
    addItem(menu, "Paste image", "doc.on.clipboard", [&commands] { commands.pasteImage(); });
    addItem(menu, "Load image…", "photo", [&commands] { commands.loadImageFromFile(); });
    QMenu* emoji = menu->addMenu(symbolIcon("face.smiling", menu), QStringLiteral("Emoji sticker"));
    for (const std::string_view sticker : stickerEmojis)
        addItem(emoji, std::string(sticker).c_str(), "", [&commands, sticker] { commands.addEmojiSticker(std::string(sticker)); });
    menu->addSeparator();
    addItem(menu, "Fill shapes", "square.fill", [&document] { toggleFill(document); });
    addItem(menu, "Text box border", "square.dashed", [&document] { toggleTextBorder(document); });
    QMenu* thickness = menu->addMenu(QStringLiteral("Thickness"));
    for (const StylePreset& preset : thicknessPresets)
        addItem(thickness, preset.title, "", [&document, value = preset.value] { document.applyStrokeScale(value); });
    // Both text items share one step function and differ only in the sign of the step.
    addItem(menu, "Larger text", "textformat.size.larger", [&document] { stepFontHeight(document, fontHeightStep); });
    addItem(menu, "Smaller text", "textformat.size.smaller", [&document] { stepFontHeight(document, -fontHeightStep); });
    menu->addSeparator();
    // The title is chosen while the menu is filled, whereas the item runs the same toggle in
    // either case.
    addItem(menu, state.backdrop != BackdropStyle::none ? "Remove backdrop" : "Add backdrop",
            "rectangle.on.rectangle.angled", commands.operations().toggleBackdrop);
    addItem(menu, "Select text…", "doc.text.viewfinder", commands.operations().recognizeText);
    fillArrangeMenu(menu->addMenu(QStringLiteral("Rotate, flip & arrange")), commands);
    menu->addSeparator();
    // Enabled states are set once per filling, by the same rule that gives a command button's
    // state, so menu and buttons agree.
    addItem(menu, "Delete selected", "trash", [&commands] { commands.deleteSelected(); })
        ->setEnabled(!commandButtonState(state, ToolbarCommand::deleteSelected).disabled);
    addItem(menu, "Undo", "arrow.uturn.backward", [&commands] { commands.undo(); })
        ->setEnabled(!commandButtonState(state, ToolbarCommand::undo).disabled);
    addItem(menu, "Redo", "arrow.uturn.forward", [&commands] { commands.redo(); })
        ->setEnabled(!commandButtonState(state, ToolbarCommand::redo).disabled);
}

} // namespace

// The editor is held by reference and must outlive this object. The window is held through a
// QPointer, which becomes null if the widget is destroyed first.
EditorViewCommands::EditorViewCommands(ScreenshotEditor& editor, QWidget* window, EditorImageOperations operations)
    : editor_(editor), window_(window), operations_(std::move(operations))
{
}

// The qualifier is needed: inside the class the plain name would find this member, which takes no
// editor.
void EditorViewCommands::pasteImage() { app::pasteImage(editor_); }

// Blocks in the dialog's own event loop until the user is done. Cancelling, choosing nothing or
// picking a file that cannot be decoded returns before the insertion, leaving the document as it
// was.
void EditorViewCommands::loadImageFromFile()
{
    QStringList types;
    for (const QByteArray& type : QImageReader::supportedMimeTypes())
        types << QString::fromLatin1(type);
    QFileDialog dialog(window_, QString(), QString());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setMimeTypeFilters(types);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Add"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QImageReader reader(dialog.selectedFiles().constFirst());
    // Has to be set before read(), so that a photo's stored orientation is applied to the pixels.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return;
    insertImage(editor_, editorImage(picture), insertedPictureSize);
}

void EditorViewCommands::addEmojiSticker(const std::string& emoji)
{
    // An emoji that yields no image inserts nothing.
    if (const auto sticker = emojiImage(emoji, emojiFontSize))
        insertImage(editor_, *sticker, insertedStickerSize);
}

void EditorViewCommands::toggleEmojiPalette()
{
    editor_.document().update([](EditorState& state) { state.showEmojiPalette = !state.showEmojiPalette; });
}

void EditorViewCommands::deleteSelected() { app::deleteSelected(editor_.document()); }

void EditorViewCommands::undo() { editor_.document().undo(); }

void EditorViewCommands::redo() { editor_.document().redo(); }

QMenu* makeAddImageMenu(EditorViewCommands& commands, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    addItem(menu, "Paste image", "doc.on.clipboard", [&commands] { commands.pasteImage(); });
    addItem(menu, "Load image…", "photo", [&commands] { commands.loadImageFromFile(); });
    return menu;
}

// Filled once, here, since its items do not depend on the editor's state.
QMenu* makeArrangeMenu(EditorViewCommands& commands, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    fillArrangeMenu(menu, commands);
    return menu;
}

// The menu returned has no items until it is first about to show; each opening discards the old
// items and fills it again from the current state.
QMenu* makeMoreToolsMenu(EditorViewCommands& commands, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // Built as it opens, so that its titles and enabled states are current.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &commands] {
        menu->clear();
        // clear() removes the submenus' entries but not the submenus, which are children of the
        // menu and would pile up with each opening. They are deleted later, from the event loop,
        // and before the refill so that the new ones are not caught.
        for (QMenu* submenu : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            submenu->deleteLater();
        fillMoreToolsMenu(menu, commands);
    });
    return menu;
}

} // namespace tervalin::app
