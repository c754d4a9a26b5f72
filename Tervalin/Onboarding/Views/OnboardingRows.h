// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/SessionAccessTexts.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace platform {
class SymbolView;
}
namespace vantrel::design {
class LargeSwitch;
}

namespace tervalin::onboarding {

// One part of what the session offers on the wizard's second page: its
// icon, name and what it powers, and a button in the status colour: "On"
// while the session offers it, else what there is to do ("Check Now",
// "What to Check"). The button calls `action` only while it is not on.
class OnboardingPermissionRow : public QWidget {
    Q_OBJECT

public:
    OnboardingPermissionRow(const QString& title, const QString& message, const QString& symbolName,
                            std::function<void()> action, QWidget* parent = nullptr);

    void setAccess(settings::SessionAccess access);
    settings::SessionAccess access() const { return access_; }
    bool isGranted() const { return access_ == settings::SessionAccess::available; }
    QPushButton& button() const { return *button_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> action_;
    settings::SessionAccess access_ = settings::SessionAccess::notChecked;
    platform::SymbolView* icon_;
    QPushButton* button_;
};

// A green tick tile naming one feature Windows mode brings, 44 high. A
// title too long for its column shrinks to 78 % and is then cut.
class OnboardingChecklistItem : public QWidget {
    Q_OBJECT

public:
    OnboardingChecklistItem(const QString& title, const QString& symbolName, QWidget* parent = nullptr);
    QString title() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
};

// The wizard's large Windows Mode switch, 96 by 54: the design's large
// switch with a capsule track and a white knob inset by 5.
vantrel::design::LargeSwitch* makeOnboardingWindowsModeSwitch(std::function<bool()> get, std::function<void(bool)> set,
                                                              QWidget* parent);
void drawOnboardingSwitch(QPainter& painter, const QRectF& frame, bool isOn, qreal knob);

} // namespace tervalin::onboarding
