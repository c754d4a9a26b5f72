// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/InputSettings/KeyboardExceptionRowData.h"

#include "VantrelCore/Config/KeyboardConfig.h"

#include <QToolButton>
#include <QWidget>

#include <functional>

class QLabel;

namespace tervalin::input_settings {

// The application's badge: its tint with a symbol, or a ">_" prompt for a
// terminal, green on Terminal alone.
class AppExceptionIcon : public QWidget {
    Q_OBJECT

public:
    explicit AppExceptionIcon(const KeyboardExceptionRowData& row, QWidget* parent = nullptr);
    // The ">_" prompt's colour; invalid when a symbol is drawn.
    QColor promptColor() const { return promptColor_; }
    QString symbolName() const { return symbolName_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tint_;
    QColor promptColor_;
    QString symbolName_;
};

// The policy of one application as a pop-up menu: Windows, Native, Custom,
// and "Customize Chords" while the policy is custom. It only reports the
// choice; storing it is the list's business.
class KeyboardPolicyMenu : public QToolButton {
    Q_OBJECT

public:
    KeyboardPolicyMenu(vantrel::core::AppKeyboardPolicy policy,
                       std::function<void(vantrel::core::AppKeyboardPolicy)> update, std::function<void()> customize,
                       QWidget* parent = nullptr);
    vantrel::core::AppKeyboardPolicy policy() const { return policy_; }

private:
    vantrel::core::AppKeyboardPolicy policy_;
};

// One application of the exception list: badge, name (with "Recommended"
// for a default exclusion), the reason on one line, and the policy menu.
class KeyboardExceptionRow : public QWidget {
    Q_OBJECT

public:
    KeyboardExceptionRow(const KeyboardExceptionRowData& row, vantrel::core::AppKeyboardPolicy policy,
                         std::function<void(vantrel::core::AppKeyboardPolicy)> update,
                         std::function<void()> customize, QWidget* parent = nullptr);

    const KeyboardExceptionRowData& row() const { return row_; }
    KeyboardPolicyMenu& menu() const { return *menu_; }
    AppExceptionIcon& icon() const { return *icon_; }
    bool showsRecommendedBadge() const;

private:
    KeyboardExceptionRowData row_;
    AppExceptionIcon* icon_;
    QLabel* badge_;
    KeyboardPolicyMenu* menu_;
};

} // namespace tervalin::input_settings
