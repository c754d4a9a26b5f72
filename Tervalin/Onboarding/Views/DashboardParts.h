// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Onboarding/DashboardCards.h"
#include "Tervalin/Onboarding/SystemStatusTexts.h"

#include "VantrelDesign/VantrelStatus.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <vector>

class QGridLayout;
class QLabel;

namespace platform {
class SymbolView;
}

namespace tervalin::onboarding {

// A status's dot and title on a capsule of its tint, 20 high.
class DashboardStatusPill : public QWidget {
    Q_OBJECT

public:
    explicit DashboardStatusPill(QWidget* parent = nullptr);
    void setStatus(vantrel::design::VantrelStatus status, const QString& title);
    QString title() const;
    vantrel::design::VantrelStatus status() const { return status_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    vantrel::design::VantrelStatus status_ = vantrel::design::VantrelStatus::off;
    QLabel* title_;
};

// A dashboard feature: icon, pill, title, message and its action row; the
// whole card is one button and a click anywhere on it runs the action.
class FeatureSummaryCard : public QAbstractButton {
    Q_OBJECT

public:
    explicit FeatureSummaryCard(QWidget* parent = nullptr);
    void setCard(const FeatureCard& card);
    const FeatureCard& card() const { return card_; }
    DashboardStatusPill& pill() const { return *pill_; }
    QString actionTitle() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FeatureCard card_;
    platform::SymbolView* symbol_;
    DashboardStatusPill* pill_;
    QLabel* title_;
    QLabel* message_;
    QLabel* action_;
};

// One system status tile: icon, pill and title, and "What to check" while
// it has an action and is not active. The detail is in the tooltip and the
// accessible name only. With an action the whole tile is a button that
// brightens and shows the pointing hand under the pointer.
class DashboardStatusTile : public QAbstractButton {
    Q_OBJECT

public:
    DashboardStatusTile(const QString& title, const QString& symbolName, std::function<void()> onTap,
                        QWidget* parent = nullptr);
    void setTexts(const StatusTileTexts& texts);
    const StatusTileTexts& texts() const { return texts_; }
    bool isHovering() const { return hovering_; }
    // The fill's opacity now: 0.07 while hovered, else 0.035.
    double fillOpacity() const { return hovering_ ? 0.07 : 0.035; }
    QWidget& actionRow() const { return *actionRow_; }
    DashboardStatusPill& pill() const { return *pill_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString title_;
    std::function<void()> onTap_;
    StatusTileTexts texts_;
    bool hovering_ = false;
    platform::SymbolView* symbol_;
    DashboardStatusPill* pill_;
    QWidget* actionRow_;
};

// Items in as many columns of at least `minimumColumnWidth` as the width
// allows, `spacing` apart both ways.
class AdaptiveGrid : public QWidget {
    Q_OBJECT

public:
    AdaptiveGrid(int minimumColumnWidth, int spacing, QWidget* parent = nullptr);
    void addItem(QWidget* item);
    int columnCount() const { return columns_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    int minimumColumnWidth_;
    QGridLayout* grid_;
    std::vector<QWidget*> items_;
    int columns_ = 0;
};

// The hero's small picture of a window layout: a left half and two right
// quarters.
class DashboardSnapPreview : public QWidget {
    Q_OBJECT

public:
    explicit DashboardSnapPreview(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tervalin::onboarding
