// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Views/MenuBarHidingHintView.h"

#include "Tervalin/App/Shell/ShellTexts.h"

#include "Platform/UI/Popover.h"
#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolView.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tervalin::app {

namespace {

// Shows a fixed explanation about hiding tray icons in a popover. The content is built once, in
// the constructor, and the same popover is then shown and hidden as often as asked. Each showing
// measures the popover first and then places it at the anchor, or at the pointer when there is
// none.
QWidget* makeContent()
{
    auto* content = new QWidget;
    // 258 for the text plus the side margins of 16 + 16 gives 290; a change of the margins below
    // has to be matched here.
    content->setFixedWidth(258 + 32);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(9);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(new platform::SymbolView(QStringLiteral("menubar.rectangle"), 12,
                                                 content->palette().color(QPalette::WindowText), content));
    auto* title = new QLabel(QStringLiteral("Hide tray icons"), content);
    QFont font = title->font();
    font.setPointSizeF(13);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    // The stretch gives the title the rest of the row, so the symbol stays at its left.
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    // The tray host places every icon itself, so the divider cannot be
    // dragged here: the hint says what it does instead.
    for (const std::string_view paragraph : hideTrayIconsHintParagraphs) {
        auto* text = new QLabel(content);
        text->setTextFormat(Qt::MarkdownText);
        text->setWordWrap(true);
        text->setText(platform::toQString(paragraph));
        column->addWidget(text);
    }
    return content;
}

} // namespace

MenuBarHidingHintView::MenuBarHidingHintView() : popover_(std::make_unique<platform::Popover>())
{
    popover_->setWindowTitle(QStringLiteral("Hide tray icons"));
    popover_->setContentWidget(makeContent());
}

// Defined here, where Popover is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
MenuBarHidingHintView::~MenuBarHidingHintView() = default;

void MenuBarHidingHintView::show(std::optional<platform::ScreenRect> anchor)
{
    // The casts drop fractions, so 100.9 becomes 100. Without an anchor, a one-by-one rectangle at
    // the pointer takes its place.
    const QRect at = anchor ? QRect(static_cast<int>(anchor->x), static_cast<int>(anchor->y),
                                    static_cast<int>(anchor->width), static_cast<int>(anchor->height))
                            : QRect(QCursor::pos(), QSize(1, 1));
    popover_->adjustSize();
    popover_->showRelativeTo(at);
}

void MenuBarHidingHintView::close() { popover_->hide(); }

} // namespace tervalin::app
