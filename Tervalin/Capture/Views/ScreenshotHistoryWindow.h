// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/ScreenshotHistoryEntry.h"

#include "Platform/Foundation/Subscription.h"

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>

class QGridLayout;
class QLabel;
class QMessageBox;
class QPushButton;
class QStackedWidget;

namespace tervalin::app {

class ScreenshotHistoryStore;

// The "Screenshot History" window: the kept captures as a grid of
// thumbnails, newest first, following the store. A click restores a capture
// (the window stays open); each cell deletes its capture or sends its file;
// Clear All asks first.
class ScreenshotHistoryWindow final : public QWidget {
    Q_OBJECT

public:
    using EntryAction = std::function<void(const ScreenshotHistoryEntry&)>;

    // `onSend` may be empty: the cells then offer no send button.
    ScreenshotHistoryWindow(ScreenshotHistoryStore& store, EntryAction onRestore, EntryAction onSend);
    ~ScreenshotHistoryWindow() override;

    // For tests: the confirmation of Clear All while it is open.
    QMessageBox* clearConfirmation() const { return confirmation_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void layoutCells();
    void confirmClearAll();

    ScreenshotHistoryStore& store_;
    EntryAction onRestore_;
    EntryAction onSend_;
    QLabel* count_ = nullptr;
    QPushButton* clearAll_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QLabel* emptySymbol_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptyMessage_ = nullptr;
    QWidget* grid_ = nullptr;
    QGridLayout* gridLayout_ = nullptr;
    QList<QWidget*> cells_;
    QMessageBox* confirmation_ = nullptr;
    platform::Subscription entriesSubscription_;
    platform::Subscription enabledSubscription_;
};

// The one history window of the application: made on the first show,
// brought forward by later ones, made anew after it was closed.
class ScreenshotHistoryController {
public:
    ScreenshotHistoryController(ScreenshotHistoryStore& store, ScreenshotHistoryWindow::EntryAction onSend);
    ~ScreenshotHistoryController();

    // What a click on a capture does; set before show().
    void setOnRestore(ScreenshotHistoryWindow::EntryAction onRestore) { onRestore_ = std::move(onRestore); }
    void show();
    ScreenshotHistoryWindow* window() const;

private:
    ScreenshotHistoryStore& store_;
    ScreenshotHistoryWindow::EntryAction onSend_;
    ScreenshotHistoryWindow::EntryAction onRestore_;
    QPointer<ScreenshotHistoryWindow> window_;
};

} // namespace tervalin::app
