// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/Views/PhoneQRPopover.h"

#include "Tervalin/Clipboard/ClipboardPanelTexts.h"
#include "Tervalin/Clipboard/PhoneQRPopoverModel.h"
#include "Tervalin/Clipboard/Views/QRCodeImage.h"

#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tervalin::app {

namespace {

// Builds a popup whose content depends on whether the text can be drawn as a QR code. The layout
// decision itself tries the drawing and leaves the image in code_, and its answer picks either the
// code with a caption or a symbol with a note. Both forms use the small wrapped label made here
// and share one button, which closes the popup and then sends.
QLabel* caption(std::string_view text, int width, QWidget* parent)
{
    auto* label = new QLabel(platform::toQString(text), parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    label->setFixedWidth(width);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

PhoneQRPopover::PhoneQRPopover(std::string text, std::function<void()> onSend, QWidget* parent)
    : QWidget(parent, Qt::Popup)
{
    // Closing deletes the popup, so it must be made with new, and a plain pointer to it is no good
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(224);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->setAlignment(Qt::AlignHCenter);

    const auto layoutKind = PhoneQRPopoverModel::layoutFor(
        text, PhoneQRPopoverModel::qrByteLimit, [this](std::string_view message) {
            // Drawing is the test: a null image means no code, and a good one is kept for showing
            // instead of being made twice. It is drawn at twice the shown side.
            code_ = makeQRCodeImage(message, PhoneQRPopoverModel::codeSide * 2);
            return !code_.isNull();
        });
    showsCode_ = layoutKind == PhoneQRPopoverModel::Layout::code;
    // Made before the branches, which each give it a text, but added to the layout after them, so
    // it stands at the bottom.
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("phoneSend"));
    if (showsCode_) {
        auto* frame = new QLabel(this);
        frame->setObjectName(QStringLiteral("phoneCode"));
        QPixmap code = QPixmap::fromImage(code_);
        // Shows the double-size image at codeSide, with two image pixels to each unit of length.
        code.setDevicePixelRatio(2);
        frame->setPixmap(code);
        // Leaves 8 on each side of the code. The white there does not follow the theme, since
        // scanners need a light margin around the dark modules.
        frame->setFixedSize(PhoneQRPopoverModel::codeSide + 16, PhoneQRPopoverModel::codeSide + 16);
        frame->setAlignment(Qt::AlignCenter);
        frame->setStyleSheet(QStringLiteral("background: white; border-radius: 8px;"));
        layout->addWidget(frame, 0, Qt::AlignHCenter);
        auto* label = caption(PhoneQRPopoverModel::captionFor(text), PhoneQRPopoverModel::codeSide, this);
        label->setObjectName(QStringLiteral("phoneCaption"));
        layout->addWidget(label, 0, Qt::AlignHCenter);
        button->setText(platform::toQString(clipboard_texts::sendInstead));
        button->setFlat(true);
    } else {
        layout->addWidget(new platform::SymbolView(QStringLiteral("iphone"), 28, palette().color(QPalette::PlaceholderText), this),
                          0, Qt::AlignHCenter);
        auto* label = caption(clipboard_texts::tooLong, 180, this);
        label->setObjectName(QStringLiteral("phoneCaption"));
        layout->addWidget(label, 0, Qt::AlignHCenter);
        button->setText(platform::toQString(clipboard_texts::send));
        button->setDefault(true);
    }
    layout->addWidget(button, 0, Qt::AlignHCenter);
    // close() only schedules the deletion, so this lambda and its `onSend` are still alive for the
    // call after it. An empty `onSend` just closes the popup.
    connect(button, &QPushButton::clicked, this, [this, onSend = std::move(onSend)] {
        close();
        if (onSend)
            onSend();
    });
}

} // namespace tervalin::app
