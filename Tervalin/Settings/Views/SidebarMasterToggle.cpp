// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/SidebarMasterToggle.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/Views/SettingsColors.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/LargeSwitch.h"
#include "VantrelDesign/TextColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tervalin::settings {

using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::setTextColor;

// Builds the card's texts, button and switch once, then lets refresh() copy the model's state into
// them. User actions go the other way: the handlers for Resume and the switch only call the model,
// so the state line and the plate change when refresh() runs again. on_ holds the Windows Mode
// value last read, and paintEvent() draws from it rather than from the model.
SidebarMasterToggle::SidebarMasterToggle(app::VantrelSettingsModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("sidebarMasterToggle"));
    setFixedHeight(50);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(10);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Windows Mode"), this);
    title->setFont(vantrel::design::fontFor(FontToken{13, FontWeight::semibold}));
    setTextColor(*title, Qt::white);
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("sidebarMasterState"));
    state_->setFont(vantrel::design::fontFor(FontToken{11, FontWeight::medium}));
    texts->addWidget(title);
    texts->addWidget(state_);
    layout->addLayout(texts);
    layout->addStretch(1);

    resume_ = new QPushButton(QStringLiteral("Resume"), this);
    resume_->setDefault(true);
    connect(resume_, &QPushButton::clicked, this, [this] { model_.resumeRuntime(); });
    layout->addWidget(resume_);

    switch_ = new vantrel::design::LargeSwitch([this] { return model_.config.get().windowsMode; },
                                               [this](bool on) { model_.setWindowsMode(on); },
                                               vantrel::design::drawSidebarSwitch, QSize(46, 28), this);
    switch_->setObjectName(QStringLiteral("sidebarLargeSwitch"));
    layout->addWidget(switch_);
    // Comes last because refresh() uses the label, the button and the switch, which must all exist
    // by then.
    refresh();
}

QString SidebarMasterToggle::stateText() const { return state_->text(); }

void SidebarMasterToggle::refresh()
{
    // The plate shows Windows Mode alone; the label, button and switch
    // redraw themselves when they change. Every change of the settings comes
    // here, most of them not of Windows Mode.
    if (model_.config.get().windowsMode != on_)
        update();
    // Set after the comparison above, which needs the old value, and before the text and colour
    // below, which use the new one.
    on_ = model_.config.get().windowsMode;
    const bool paused = model_.runtimePaused.get();
    // Paused wins over the other two: with Windows Mode on and the runtime paused, the line reads
    // "Paused" in the blue of "On".
    state_->setText(paused ? QStringLiteral("Paused") : on_ ? QStringLiteral("On") : QStringLiteral("Off"));
    // The colour follows Windows Mode alone, also while paused.
    setTextColor(*state_, on_ ? QColor::fromRgbF(0.35f, 0.55f, 1.0f) : QColor::fromRgbF(1, 1, 1, 0.54f));
    resume_->setVisible(paused);
    switch_->refresh();
}

void SidebarMasterToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The inset of 0.25 is half the border's width of 0.5, so the stroke, centred on this path,
    // stays inside the widget instead of being cut at its edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 10, 10);
    QColor fill = on_ ? settingsColors().brandAccent : QColor(Qt::white);
    fill.setAlphaF(on_ ? 0.16f : 0.09f);
    painter.fillPath(shape, fill);
    if (on_) {
        QColor border = settingsColors().brandAccent;
        border.setAlphaF(0.35f);
        painter.setPen(QPen(border, 0.5));
        painter.drawPath(shape);
    }
}

} // namespace tervalin::settings
