// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Onboarding/Views/OnboardingRows.h"

#include "Tervalin/Onboarding/Views/OnboardingStyle.h"

#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolView.h"
#include "VantrelDesign/LargeSwitch.h"
#include "VantrelDesign/VantrelDesignToken.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tervalin::onboarding {

namespace {

// Builds and paints the wizard's rows and its large switch. In the access row, setAccess() is
// where state becomes look: it stores the access, recolours the icon and button and asks for a
// repaint, while paintEvent() and the click handler read the stored value later. The tick tile is
// fixed once built. The switch's on/off value is reached through the caller's get and set
// functions, and its drawing works from the frame, state and knob position it is handed.
QColor statusColor(bool granted, double opacity = 1)
{
    return tokenColor(granted ? Token::success : Token::warning, opacity);
}

} // namespace

// The icon is created without a parent because the SymbolTile below adopts it. icon_ stays as a
// plain pointer, so that setAccess() can recolour it.
OnboardingPermissionRow::OnboardingPermissionRow(const QString& title, const QString& message,
                                                 const QString& symbolName, std::function<void()> action,
                                                 QWidget* parent)
    : QWidget(parent), action_(std::move(action)), icon_(new platform::SymbolView(symbolName, 17, statusColor(false))),
      button_(new QPushButton(this))
{
    setObjectName(QStringLiteral("onboardingPermissionRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(15, 15, 15, 15);
    row->setSpacing(15);
    row->addWidget(new SymbolTile(icon_, 42, 11, 0.14, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(styledText(title, 15, QFont::DemiBold, semanticFor(SemanticStyle::primary, *this), this));
    texts->addWidget(styledText(message, 11, QFont::Normal, semanticFor(SemanticStyle::secondary, *this), this, true));
    row->addLayout(texts, 1);
    row->addSpacing(12);
    button_->setFlat(true);
    // The style sheet in setAccess() uses a border radius of 15, half this height, which makes the
    // button a capsule. Change the two together.
    button_->setFixedHeight(30);
    button_->setCursor(Qt::PointingHandCursor);
    button_->setFont(systemFont(13, QFont::DemiBold));
    row->addWidget(button_, 0, Qt::AlignVCenter);
    // The state is tested at the click, so a granted row's button stays enabled but does nothing.
    // An empty action is ignored too.
    connect(button_, &QPushButton::clicked, this, [this] {
        if (!isGranted() && action_)
            action_();
    });
    // Applies the default, notChecked, so that the button has its text and colours before any
    // caller reports an access.
    setAccess(access_);
}

void OnboardingPermissionRow::setAccess(settings::SessionAccess access)
{
    // Stored first, because isGranted() reads it for everything below.
    access_ = access;
    const bool granted = isGranted();
    icon_->setColor(statusColor(granted));
    const QString action = platform::toQString(settings::sessionAccessAction(access));
    button_->setText(granted ? QStringLiteral("\u2713 On") : action + QStringLiteral(" \u203A"));
    // Leaves out the tick and the arrow, which are only decoration.
    button_->setAccessibleName(granted ? QStringLiteral("On") : action);
    const QColor status = statusColor(granted);
    // HexArgb keeps the alpha in the colour's name; the default form drops it, and the pale
    // background and border would turn solid.
    button_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 0.5px solid %3; "
                                          "border-radius: 15px; padding: 0 12px; }")
                               .arg(status.name(QColor::HexArgb), statusColor(granted, 0.14).name(QColor::HexArgb),
                                    statusColor(granted, 0.45).name(QColor::HexArgb)));
    // The card's edge is drawn in paintEvent() and depends on the access as well, so the row
    // itself has to repaint.
    update();
}

void OnboardingPermissionRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The fill is resolved at each paint, so it follows the widget's appearance at that time.
    paintCard(painter, rect(), 14, semanticFor(SemanticStyle::regularMaterial, *this),
              isGranted() ? tokenColor(Token::success, 0.35) : QColor::fromRgbF(1, 1, 1, 0.35f), 0.5);
}

OnboardingChecklistItem::OnboardingChecklistItem(const QString& title, const QString& symbolName, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("onboardingChecklistItem"));
    setFixedHeight(44);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(10);
    auto* symbol = new platform::SymbolView(symbolName, 14, tokenColor(Token::success), this);
    // A fixed width lines up the titles of tiles stacked in a column, however wide each symbol is.
    symbol->setFixedWidth(20);
    row->addWidget(symbol);
    title_ = styledText(title, 14, QFont::DemiBold, semanticFor(SemanticStyle::primary, *this), this);
    row->addWidget(title_, 1);
    row->addWidget(new platform::SymbolView(QStringLiteral("checkmark.circle.fill"), 14, tokenColor(Token::success), this));
    setAccessibleName(title);
}

QString OnboardingChecklistItem::title() const { return title_->text(); }

void OnboardingChecklistItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, rect(), 9, tokenColor(Token::success, 0.14), tokenColor(Token::success, 0.34), 0.5);
}

// `knob` runs from 0 (left) to 1 (right) and is independent of `isOn`: the position can slide,
// while the track has just two colours and switches between them at once.
void drawOnboardingSwitch(QPainter& painter, const QRectF& frame, bool isOn, qreal knob)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = frame.height() / 2;
    QPainterPath track;
    track.addRoundedRect(frame, radius, radius);
    painter.fillPath(track, isOn ? tokenColor(Token::brandAccent) : QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.28f));
    const qreal diameter = frame.height() - 10;
    // The way the knob's left edge can move. In a 96 by 54 frame the diameter is 44 and the travel
    // 96 - 10 - 44 = 42, so the edge goes from 5 to 47 and the knob ends at 91, again 5 from the
    // side.
    const qreal travel = frame.width() - 10 - diameter;
    const QRectF knobRect(frame.left() + 5 + travel * knob, frame.top() + 5, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.18f));
    // The shadow is the same disc 2 lower, drawn first so that the white knob covers all but its
    // lower rim.
    painter.drawEllipse(knobRect.translated(0, 2));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);
    painter.restore();
}

vantrel::design::LargeSwitch* makeOnboardingWindowsModeSwitch(std::function<bool()> get, std::function<void(bool)> set,
                                                              QWidget* parent)
{
    // The size is set only here; the drawing function derives its measures from the frame.
    auto* control = new vantrel::design::LargeSwitch(std::move(get), std::move(set), drawOnboardingSwitch,
                                                     QSize(96, 54), parent);
    control->setObjectName(QStringLiteral("onboardingWindowsModeSwitch"));
    return control;
}

} // namespace tervalin::onboarding
