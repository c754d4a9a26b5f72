// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"
#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <functional>

class QGridLayout;
class QStackedWidget;

namespace tervalin::app {

class ScreenshotHistoryStore;

// The editor's picker of an earlier capture: a compact dark panel of the
// history's thumbnails, 360 × 380. Choosing one hands its whole picture to
// `onPick`; one whose picture cannot be read is deleted from the history
// instead. Cancel and Escape call `onCancel`.
class ScreenshotHistoryPicker final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize panelSize{360, 380};
    static constexpr QSize tileSize{92, 64};

    ScreenshotHistoryPicker(ScreenshotHistoryStore& store, std::function<void(platform::SharedImage)> onPick,
                            std::function<void()> onCancel, QWidget* parent = nullptr);
    ~ScreenshotHistoryPicker() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    ScreenshotHistoryStore& store_;
    std::function<void(platform::SharedImage)> onPick_;
    std::function<void()> onCancel_;
    QStackedWidget* body_ = nullptr;
    QWidget* grid_ = nullptr;
    QGridLayout* gridLayout_ = nullptr;
    QList<QWidget*> tiles_;
    platform::Subscription entriesSubscription_;
};

} // namespace tervalin::app
