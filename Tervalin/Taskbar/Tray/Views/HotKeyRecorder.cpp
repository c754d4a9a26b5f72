// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/Views/HotKeyRecorder.h"

#include "Tervalin/Taskbar/Tray/Views/TraySymbolButton.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/TextColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tervalin::app {

using vantrel::design::DesignColor;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;
using vantrel::design::VantrelDesignToken;

// Draws a shortcut control from a HotKeyRecorderModel and passes clicks back to it. The two
// buttons only call the model; what is visible changes in showState(), which runs once during
// construction and again for the states the subscription brings. The child widgets are created
// without a parent and become this widget's when the row layout takes them, so Qt deletes them
// with it.
HotKeyRecorder::HotKeyRecorder(HotKeyRecorderModel::Getter getter, HotKeyRecorderModel::Setter setter,
                               HotKeyRecorderModel::Rejection reject, platform::KeyDownMonitors& monitors,
                               QWidget* parent)
    : QWidget(parent), model_(std::move(getter), std::move(setter), std::move(reject), monitors), chip_(new QLabel),
      clear_(new TraySymbolButton(QStringLiteral("xmark.circle.fill"), 13, 18,
                                  DesignColor::semantic(SemanticStyle::tertiary))),
      status_(new QLabel), button_(new QPushButton)
{
    setObjectName(QStringLiteral("HotKeyRecorder"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    QFont chipFont = vantrel::design::fontFor(FontToken{12, FontWeight::medium});
    chipFont.setStyleHint(QFont::Monospace);
    chip_->setFont(chipFont);
    const auto appearance = vantrel::design::appearanceOf(*this);
    const QColor chipFill = vantrel::design::resolve(DesignColor::semantic(SemanticStyle::primary, 0.08), appearance);
    // HexArgb keeps the alpha in the colour's name; the plain form would drop it and turn the 0.08
    // tint into a solid fill.
    chip_->setStyleSheet(QStringLiteral("QLabel { padding: 3px 8px; border-radius: 5px; background: %1; }")
                             .arg(chipFill.name(QColor::HexArgb)));
    row->addWidget(chip_);
    clear_->setToolTip(QStringLiteral("Clear shortcut"));
    clear_->setAccessibleName(QStringLiteral("Clear shortcut"));
    row->addWidget(clear_);
    status_->setFont(vantrel::design::fontFor(FontToken{11, FontWeight::regular}));
    row->addWidget(status_);
    button_->setAttribute(Qt::WA_MacSmallSize);
    // The recorder's own button must not eat the keys it records.
    button_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(button_);

    connect(button_, &QPushButton::clicked, this, [this] { model_.toggleRecording(); });
    connect(clear_, &QAbstractButton::clicked, this, [this] { model_.clear(); });
    showState(model_.state.get());
    // The observer is declared after the model and so is destroyed before it, which ends the
    // callbacks into this widget first.
    stateObserver_ = model_.state.subscribe([this](const HotKeyRecorderModel::State& state) { showState(state); });
}

// Qt also sends this event when a parent is hidden, so closing the surrounding window or page ends
// a recording too.
void HotKeyRecorder::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    model_.stopRecording();
}

void HotKeyRecorder::showState(const HotKeyRecorderModel::State& state)
{
    const auto appearance = vantrel::design::appearanceOf(*this);
    // The chip and its clear button need a shortcut to show and give way to the status line while
    // recording.
    const bool chipShown = !state.recording && state.hotKey;
    chip_->setVisible(chipShown);
    clear_->setVisible(chipShown);
    // Without a shortcut the label keeps its old text, which goes unseen because the chip is
    // hidden then.
    if (state.hotKey)
        chip_->setText(QString::fromStdString(state.hotKey->displayString()));
    status_->setVisible(state.recording);
    status_->setText(QString::fromStdString(HotKeyRecorderModel::recordingText(state)));
    vantrel::design::setTextColor(*status_, state.rejection
                                                ? vantrel::design::toQColor(VantrelDesignToken::Color::danger)
                                                : vantrel::design::semanticColor(SemanticStyle::secondary, appearance));
    button_->setText(QString::fromStdString(HotKeyRecorderModel::buttonTitle(state)));
}

// isHidden() asks for the label's own flag. isVisible() would also be false while the window is
// not on screen, and the text could not be read before the recorder is shown.
QString HotKeyRecorder::chipText() const { return chip_->isHidden() ? QString() : chip_->text(); }
QString HotKeyRecorder::statusText() const { return status_->isHidden() ? QString() : status_->text(); }
// Asks the model, because the label marks a refusal only by its wording and colour.
bool HotKeyRecorder::statusIsRefusal() const { return model_.state.get().rejection.has_value(); }

} // namespace tervalin::app
