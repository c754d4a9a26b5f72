// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/Views/ClipboardEmptyState.h"

#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tervalin::app {

// Builds three stateless pieces the clipboard views share: an empty page, a header and a one-pixel
// rule. Each returned widget belongs to the parent passed in, which deletes it, so a caller that
// puts it in a layout or stack must not delete it as well.
QWidget* makeClipboardEmptyState(std::string_view symbol, std::string_view text, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(6);
    // This stretch and the equal one at the end share the spare height, which keeps symbol and
    // text in the middle.
    layout->addStretch();
    // Worked out once, from the palette at build time; the label below follows its palette role
    // instead.
    QColor tertiary = page->palette().color(QPalette::WindowText);
    tertiary.setAlphaF(0.35F);
    layout->addWidget(new platform::SymbolView(platform::toQString(symbol), 26, tertiary, page), 0, Qt::AlignHCenter);
    auto* label = new QLabel(platform::toQString(text), page);
    label->setObjectName(QStringLiteral("emptyText"));
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

QWidget* makeClipboardHeader(std::string_view title, QWidget* trailing, QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(12, 9, 12, 9);
    auto* label = new QLabel(platform::toQString(title), header);
    QFont font = label->font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    layout->addWidget(label);
    layout->addStretch();
    // May be null. The layout makes `trailing` a child of the header, whatever parent it had.
    if (trailing)
        layout->addWidget(trailing);
    return header;
}

QWidget* makeClipboardDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    line->setFixedHeight(1);
    return line;
}

} // namespace tervalin::app
