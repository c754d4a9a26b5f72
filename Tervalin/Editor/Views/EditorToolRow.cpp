// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/EditorToolRow.h"

#include "Platform/UI/QtText.h"
#include "Tervalin/Editor/EditorToolbar.h"
#include "Tervalin/Editor/ScreenshotEditor.h"
#include "Tervalin/Editor/Views/EditorQt.h"
#include "Tervalin/Editor/Views/EditorViewCommands.h"
#include "Tervalin/Editor/Views/ToolbarIconButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace tervalin::app {

namespace {

// Builds the editor's toolbar in two parts, a row of tool and command buttons and a trailing group
// with the crop, copy, save and pin actions, plus the popup grid of emoji. Clicks go out to the
// document, the view commands or the image operations; no button changes its own look on a click.
// Each part instead observes the document and brings its widgets in line in `refresh`. The emoji
// palette can also close by itself, so it reports back through `closed` to keep the document's
// flag true to the screen.
constexpr int rowSpacing = 4;
constexpr int rowLeading = 4;
constexpr int rowVertical = 7;
constexpr int trailingTrailing = 14;
constexpr int moreToolsWidth = 32;
constexpr int emojiCell = 34;
constexpr int emojiSpacing = 4;
constexpr int emojiPadding = 10;
// Eight cells of 34, seven gaps of 4 and two margins of 10 come to 272 + 28 + 20 = 320. The column
// count is set separately by `emojiPaletteColumns`, so a change to either needs a look at the
// other.
constexpr int emojiPaletteWidth = 320;
constexpr int smallButtonPadding = 8;
constexpr int smallButtonGap = 4;

// A bar 1 point wide and 22 high with 10 points of space either side.
class ToolbarSeparator : public QWidget {
public:
    explicit ToolbarSeparator(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(21, 22); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Taken from the palette at each paint, so the bar follows a change of colour scheme.
        QColor bar = palette().windowText().color();
        bar.setAlphaF(0.12);
        painter.fillRect(QRectF(10, 0, 1, 22), bar);
    }
};

// A small push button: as wide as its label and symbol need, not the
// style's least width for dialog buttons, so the crop's buttons leave the
// tool strip room in a narrow window.
void makeSmall(QPushButton* button)
{
    // The gap counts only when there is an icon. A label 40 wide with a 16 wide icon gives 40 + 20
    // + 16 = 76; without the icon it gives 56.
    const int symbol = button->icon().isNull() ? 0 : button->iconSize().width() + smallButtonGap;
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + symbol + 2 * smallButtonPadding);
}

// Opens the menu with its corner at the button's lower left. `popup` returns at once, so the click
// handler does not wait for a choice.
void popUnder(QMenu* menu, QWidget* button)
{
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

} // namespace

// Creates the buttons in catalogue order and files each one in `tools_` or `commandButtons_`, the
// maps that `refresh` and the lookups work from. A button left out of them would never show its
// active or disabled state.
EditorToolRow::EditorToolRow(EditorViewCommands& commands, EditorTooltipModel& tooltip, QWidget* parent)
    : QWidget(parent), commands_(commands)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(rowLeading, rowVertical, 0, rowVertical);
    row->setSpacing(rowSpacing);
    EditorDocument& document = commands.editor().document();
    for (const ToolCatalogEntry& entry : toolCatalog) {
        // The help text is passed with its length, so it needs no terminating zero.
        auto* button = new ToolbarIconButton(std::string(entry.symbol), QString::fromUtf8(entry.help.data(),
                                                                                        static_cast<int>(entry.help.size())),
                                             &tooltip, this);
        // Captures the document by reference, so the document must outlive this row; the tool is
        // copied.
        connect(button, &QAbstractButton::clicked, this, [&document, tool = entry.tool] { document.selectTool(tool); });
        tools_[entry.tool] = button;
        row->addWidget(button);
    }
    for (const ToolbarCommandEntry& entry : toolbarCommands) {
        // Separators enter the layout but not `commandButtons_`, so `refresh` has no state to set
        // for them.
        if (entry.command == ToolbarCommand::separator) {
            row->addWidget(new ToolbarSeparator(this));
            continue;
        }
        const QString help = platform::toQString(entry.help);
        // The menus and the emoji button show the system's hover text.
        const bool systemHelp = entry.command == ToolbarCommand::addImage || entry.command == ToolbarCommand::emoji
            || entry.command == ToolbarCommand::arrange;
        auto* button = new ToolbarIconButton(std::string(entry.symbol), help, systemHelp ? nullptr : &tooltip, this);
        commandButtons_[entry.command] = button;
        row->addWidget(button);
        switch (entry.command) {
        case ToolbarCommand::addImage:
            addImageMenu_ = makeAddImageMenu(commands, this);
            connect(button, &QAbstractButton::clicked, this, [this, button] { popUnder(addImageMenu_, button); });
            break;
        case ToolbarCommand::arrange:
            arrangeMenu_ = makeArrangeMenu(commands, this);
            connect(button, &QAbstractButton::clicked, this, [this, button] { popUnder(arrangeMenu_, button); });
            break;
        case ToolbarCommand::emoji:
            emojiPalette_ = new EmojiPalette(
                [this](const std::string& emoji) {
                    commands_.addEmojiSticker(emoji);
                    // Clearing the flag lets `refresh` hide the palette. The hide emits `closed`,
                    // whose handler finds the flag already false and stops there.
                    commands_.editor().document().update([](EditorState& state) { state.showEmojiPalette = false; });
                },
                this);
            // A popup closes by itself on a click outside it, which the document does not see.
            // This handler passes that on; without it the flag would stay true while the palette
            // is gone.
            connect(emojiPalette_, &EmojiPalette::closed, this, [this] {
                if (commands_.editor().document().state().showEmojiPalette)
                    commands_.editor().document().update([](EditorState& state) { state.showEmojiPalette = false; });
            });
            connect(button, &QAbstractButton::clicked, this, [this] { commands_.toggleEmojiPalette(); });
            break;
        case ToolbarCommand::backdrop:
            connect(button, &QAbstractButton::clicked, this, [this] {
                // The operation is looked up at the click, and an empty one is skipped, since
                // calling an empty `std::function` throws.
                if (commands_.operations().toggleBackdrop)
                    commands_.operations().toggleBackdrop();
            });
            break;
        case ToolbarCommand::recognizeText:
            connect(button, &QAbstractButton::clicked, this, [this] {
                if (commands_.operations().recognizeText)
                    commands_.operations().recognizeText();
            });
            break;
        case ToolbarCommand::deleteSelected:
            connect(button, &QAbstractButton::clicked, this, [this] { commands_.deleteSelected(); });
            break;
        case ToolbarCommand::undo:
            connect(button, &QAbstractButton::clicked, this, [this] { commands_.undo(); });
            break;
        case ToolbarCommand::redo:
            connect(button, &QAbstractButton::clicked, this, [this] { commands_.redo(); });
            break;
        case ToolbarCommand::separator:
            break;
        }
    }
    // The observer covers later changes; the direct call gives the buttons their state at the
    // start.
    observation_ = document.observe([this] { refresh(); });
    refresh();
}

EditorToolRow::~EditorToolRow() = default;

// Null when the catalogue has no button for the tool, so callers must check.
ToolbarIconButton* EditorToolRow::toolButton(EditorTool tool) const
{
    const auto found = tools_.find(tool);
    return found == tools_.end() ? nullptr : found->second;
}

ToolbarIconButton* EditorToolRow::commandButton(ToolbarCommand command) const
{
    const auto found = commandButtons_.find(command);
    return found == commandButtons_.end() ? nullptr : found->second;
}

// Counts layout items, so separators are included along with the buttons.
int EditorToolRow::itemCount() const { return layout()->count(); }

void EditorToolRow::refresh()
{
    const EditorState& state = commands_.editor().document().state();
    for (const auto& [tool, button] : tools_) {
        const ToolbarItemState shown = toolButtonState(state, tool);
        button->setActive(shown.active);
        button->setDisabled(shown.disabled);
    }
    for (const auto& [command, button] : commandButtons_) {
        const ToolbarItemState shown = commandButtonState(state, command);
        button->setActive(shown.active);
        button->setDisabled(shown.disabled);
    }
    // Acts only when the flag and the screen differ, so unrelated document changes neither move
    // nor reopen the palette.
    if (emojiPalette_ && state.showEmojiPalette != emojiPalette_->isVisible()) {
        if (state.showEmojiPalette) {
            // `at` finds its entry here because the constructor files the emoji button before it
            // creates the palette.
            ToolbarIconButton* anchor = commandButtons_.at(ToolbarCommand::emoji);
            // Centres the palette under the button: for a button 30 wide the left edge is at 15 -
            // 160 = -145 from the button's own. The point is mapped to the screen because a popup
            // is a top-level window.
            emojiPalette_->move(anchor->mapToGlobal(QPoint(anchor->width() / 2 - emojiPaletteWidth / 2, anchor->height())));
            emojiPalette_->show();
        } else {
            emojiPalette_->hide();
        }
    }
}

EditorTrailingGroup::EditorTrailingGroup(EditorViewCommands& commands, EditorTooltipModel& tooltip, QWidget* parent)
    : QWidget(parent), more_(new ToolbarIconButton("ellipsis", QStringLiteral("More tools"), nullptr, this)),
      menu_(makeMoreToolsMenu(commands, this)), commands_(commands)
{
    more_->setFixedSize(moreToolsWidth, ToolbarIconButton::faceHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, rowVertical, trailingTrailing, rowVertical);
    row->setSpacing(6);
    row->addWidget(more_);
    // The group takes exactly its size hint, which is why `refresh` must announce a new size when
    // the crop buttons come or go.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(more_, &QAbstractButton::clicked, this, [this] { popUnder(menu_, more_); });

    const EditorImageOperations& op = commands.operations();
    // Wraps an operation so that an empty one makes the click do nothing. The function is copied
    // when the button is connected, so replacing an operation later does not reach these buttons,
    // unlike those in `EditorToolRow`.
    const auto run = [](const std::function<void()>& action) {
        return [action] {
            if (action)
                action();
        };
    };
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setDefault(false);
    apply->setFont(editorControlFont(apply->font(), 12, QFont::DemiBold));
    apply->setIcon(symbolIcon("checkmark", apply));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setFont(editorControlFont(cancel->font(), 12));
    // Comes after the text, font and icon are set, because the width is measured once and then
    // fixed.
    makeSmall(apply);
    makeSmall(cancel);
    applyCrop_ = apply;
    cancelCrop_ = cancel;
    cropSeparator_ = new ToolbarSeparator(this);
    connect(apply, &QPushButton::clicked, this, run(op.applyCrop));
    connect(cancel, &QPushButton::clicked, this, run(op.cancelCrop));
    copy_ = new ToolbarIconButton("doc.on.doc", QStringLiteral("Copy to clipboard"), &tooltip, this);
    save_ = new ToolbarIconButton("square.and.arrow.down", QStringLiteral("Save to a file"), &tooltip, this);
    pin_ = new ToolbarIconButton("pin", QStringLiteral("Pin on top of all windows"), &tooltip, this);
    connect(copy_, &QAbstractButton::clicked, this, run(op.copyResult));
    connect(save_, &QAbstractButton::clicked, this, run(op.saveResult));
    connect(pin_, &QAbstractButton::clicked, this, run(op.pinResult));
    auto* title = new QLabel(QStringLiteral("Pelvarin"), this);
    title->setFont(editorControlFont(title->font(), 14, QFont::DemiBold));
    QPalette accent = title->palette();
    accent.setColor(QPalette::WindowText, accent.color(QPalette::Highlight));
    title->setPalette(accent);
    // The row's spacing of 6 already stands before the title, so a margin of 2 makes the gap 8.
    title->setContentsMargins(8 - 6, 0, 2, 0);
    title_ = title;
    for (QWidget* item : std::initializer_list<QWidget*>{apply, cancel, cropSeparator_, copy_, save_, pin_, title})
        row->addWidget(item);
    observation_ = commands.editor().document().observe([this] { refresh(); });
    refresh();
}

void EditorTrailingGroup::refresh()
{
    const bool cropping = commands_.editor().document().state().cropRect.has_value();
    // Most document changes leave the crop as it was, and returning here spares a new layout.
    // `isVisibleTo` gives the right answer even before the group itself is on screen, when
    // `isVisible` would be false for every child.
    if (applyCrop_->isVisibleTo(this) == cropping && cropSeparator_->isVisibleTo(this) == cropping)
        return;
    for (QWidget* item : {static_cast<QWidget*>(applyCrop_), static_cast<QWidget*>(cancelCrop_), cropSeparator_})
        item->setVisible(cropping);
    // Shrinks or grows the group to the items now shown, then tells the parent's layout that the
    // size hint changed.
    adjustSize();
    updateGeometry();
}

EmojiPalette::EmojiPalette(std::function<void(const std::string&)> onPick, QWidget* parent)
    : QWidget(parent, Qt::Popup)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(emojiPadding, emojiPadding, emojiPadding, emojiPadding);
    grid->setHorizontalSpacing(emojiSpacing);
    grid->setVerticalSpacing(emojiSpacing);
    const QFont font = editorControlFont(this->font(), 22);
    int index = 0;
    for (const std::string_view emoji : stickerEmojis) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setFixedSize(emojiCell, emojiCell);
        button->setFont(font);
        button->setText(platform::toQString(emoji));
        connect(button, &QToolButton::clicked, this, [onPick, emoji] { onPick(std::string(emoji)); });
        // Fills the grid row by row: with eight columns, for example, index 10 lands in row 1,
        // column 2.
        grid->addWidget(button, index / emojiPaletteColumns, index % emojiPaletteColumns, Qt::AlignCenter);
        ++index;
    }
    setFixedWidth(emojiPaletteWidth);
}

// The cast holds because the constructor installs a `QGridLayout`; a different layout there would
// break this and `columns`.
int EmojiPalette::rows() const { return static_cast<QGridLayout*>(layout())->rowCount(); }

int EmojiPalette::columns() const { return static_cast<QGridLayout*>(layout())->columnCount(); }

// Runs for both ways of closing, by `refresh` or by the popup itself. The signal does not say
// which, so the receiver checks the document's flag.
void EmojiPalette::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit closed();
}

} // namespace tervalin::app
