// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/VantrelToggleStyle.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/ToggleSwitchPainter.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QStyleOption>
#include <QVariantAnimation>

namespace vantrel::design {

namespace {

// Makes ordinary check boxes look and move like the switch. polish() gives a check box a child
// ToggleAnimator, which watches its input and value and keeps the knob position; drawPrimitive()
// looks that child up and reads the position, so the style holds no state per widget.
// pixelMetric() and subElementRect() set aside the space that the drawing methods fill, so their
// measures must change together. unpolish() removes the animator again.
const char* const animatorName = "vantrelToggleAnimator";
// Room around the switch for the focus ring.
constexpr int toggleRingSpace = 2;

// Lives as a child of one check box while the style draws it: follows its
// value, and moves the knob with the spring when a tap changed it.
class ToggleAnimator : public QObject {
public:
    // The check box is the parent and deletes the animator at the latest with itself, which keeps
    // toggle_ valid. Starting from the checked state avoids a slide when the box first shows.
    explicit ToggleAnimator(QCheckBox& toggle)
        : QObject(&toggle), toggle_(toggle), animation_(new QVariantAnimation(this)),
          position_(toggle.isChecked() ? 1 : 0)
    {
        setObjectName(QString::fromLatin1(animatorName));
        animation_->setEasingCurve(toggleSwitch::springEasing());
        animation_->setDuration(toggleSwitch::springDurationMilliseconds());
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            position_ = value.toReal();
            toggle_.update();
        });
        connect(&toggle, &QAbstractButton::toggled, this, [this](bool on) { follow(on); });
        toggle.installEventFilter(this);
    }

    qreal position() const { return position_; }

protected:
    // A tap ends with the release that clicks the box; the value changes
    // while Qt handles that release, right after this filter.
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonRelease ||
            (type == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)) {
            tapping_ = true;
            // Queued, so it runs after the release has been handled. It clears the mark when the
            // release changed nothing, such as one outside the box; otherwise a later change from
            // code would be animated.
            QMetaObject::invokeMethod(this, [this] { tapping_ = false; }, Qt::QueuedConnection);
        }
        // The event is passed on, since the check box needs it to click.
        return false;
    }

private:
    void follow(bool on)
    {
        // Stopped in either case, as a running spring would go on writing position_ over the new
        // value.
        animation_->stop();
        if (!tapping_) {
            position_ = on ? 1 : 0;
            toggle_.update();
            return;
        }
        // Used up by this change: if code sets the value back during the same release, that second
        // change shows at once.
        tapping_ = false;
        // Starts from where the knob is, so a tap in mid-motion at 0.6 turns it round there
        // without a jump.
        animation_->setStartValue(position_);
        animation_->setEndValue(on ? 1.0 : 0.0);
        animation_->start();
    }

    QCheckBox& toggle_;
    QVariantAnimation* animation_;
    qreal position_;
    bool tapping_ = false;
};

// Gives null for no widget or one without an animator. ToggleAnimator has no Q_OBJECT, so the
// object name alone tells it from other children and must not be used for anything else.
const ToggleAnimator* animatorOf(const QWidget* widget)
{
    if (widget == nullptr)
        return nullptr;
    return widget->findChild<const ToggleAnimator*>(QString::fromLatin1(animatorName), Qt::FindDirectChildrenOnly);
}

QRect indicatorRect(const QRect& bounds)
{
    const int width = static_cast<int>(toggleSwitch::trackWidth);
    const int height = static_cast<int>(toggleSwitch::trackHeight);
    // QRect::right() is the last pixel inside, hence the + 1: in bounds 100 wide from 0, the
    // switch starts at 99 + 1 - 2 - 36 = 62 and leaves 2 pixels for the ring.
    return {bounds.right() + 1 - toggleRingSpace - width, bounds.top() + (bounds.height() - height) / 2, width, height};
}

} // namespace

VantrelToggleStyle::VantrelToggleStyle() = default;

qreal VantrelToggleStyle::knobPosition(const QAbstractButton& toggle)
{
    if (const ToggleAnimator* animator = animatorOf(&toggle))
        return animator->position();
    return toggle.isChecked() ? 1 : 0;
}

int VantrelToggleStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
        // Counts the ring's room on both sides, 36 + 4 = 40, while indicatorRect() gives the bare
        // track.
        return static_cast<int>(toggleSwitch::trackWidth) + 2 * toggleRingSpace;
    case PM_IndicatorHeight:
        return static_cast<int>(toggleSwitch::trackHeight) + 2 * toggleRingSpace;
    case PM_CheckBoxLabelSpacing:
        return static_cast<int>(toggleSwitch::labelSpacing);
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

// The label comes first and the switch sits at the trailing edge.
QRect VantrelToggleStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    switch (element) {
    case SE_CheckBoxIndicator:
    case SE_CheckBoxFocusRect:
        return indicatorRect(option->rect);
    case SE_CheckBoxContents: {
        QRect contents = option->rect;
        // setRight() takes the last pixel included: with the switch at 62 the label ends at 53,
        // and the 8 pixels from 54 to 61 stay free.
        contents.setRight(indicatorRect(option->rect).left() - 1 - static_cast<int>(toggleSwitch::labelSpacing));
        return contents;
    }
    case SE_CheckBoxClickRect:
        return option->rect;
    default:
        return QProxyStyle::subElementRect(element, option, widget);
    }
}

// Drawn here rather than by the style beneath, which would place the parts
// by its own rectangles.
void VantrelToggleStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element != CE_CheckBox || button == nullptr) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // A copy, because the option is const and the two parts need rectangles of their own.
    QStyleOptionButton part = *button;
    part.rect = subElementRect(SE_CheckBoxIndicator, button, widget);
    drawPrimitive(PE_IndicatorCheckBox, &part, painter, widget);
    part.rect = subElementRect(SE_CheckBoxContents, button, widget);
    QProxyStyle::drawControl(CE_CheckBoxLabel, &part, painter, widget);
}

void VantrelToggleStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const
{
    if (element == PE_IndicatorCheckBox) {
        // Without an animator, the knob stands at the end that the option's state names.
        const qreal position = animatorOf(widget) != nullptr ? animatorOf(widget)->position()
                                                             : ((option->state & State_On) ? 1 : 0);
        const Appearance appearance = widget != nullptr ? appearanceOf(*widget) : appearanceOf(option->palette);
        // Centred in the indicator's place, which is exactly the track here.
        const QRectF place(option->rect);
        const QRectF track(place.center().x() - toggleSwitch::trackWidth / 2,
                           place.center().y() - toggleSwitch::trackHeight / 2, toggleSwitch::trackWidth,
                           toggleSwitch::trackHeight);
        toggleSwitch::paint(*painter, track, position,
                            (option->state & State_Enabled) != 0, (option->state & State_HasFocus) != 0,
                            appearance);
        return;
    }
    // The switch draws its own focus ring.
    if (element == PE_FrameFocusRect && qobject_cast<const QCheckBox*>(widget) != nullptr)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void VantrelToggleStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    auto* toggle = qobject_cast<QCheckBox*>(widget);
    // A box polished again keeps its animator; a second one would follow the same changes beside
    // it.
    if (toggle != nullptr && animatorOf(toggle) == nullptr)
        new ToggleAnimator(*toggle);
}

void VantrelToggleStyle::unpolish(QWidget* widget)
{
    // Deleting null does nothing, so other widgets need no check. Deletion also ends the event
    // filter and the connections.
    delete animatorOf(widget);
    QProxyStyle::unpolish(widget);
}

void installApplicationStyle() { QApplication::setStyle(new VantrelToggleStyle); }

} // namespace vantrel::design
