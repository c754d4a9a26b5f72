// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Clipboard/ClipboardItem.h"
#include "Tervalin/Clipboard/Views/ClipboardThumbnails.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"
#include "Platform/PhoneShare/PhoneShare.h"

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tervalin::app {

class ClipboardHistoryStore;
class ClipboardItemListModel;
class PhoneSharing;

// The content of the clipboard history panel: a search field over the
// history's items, pinned first, each row pasted by a click, pinned,
// removed or sent to a phone, and "Clear" for every unpinned item. It holds
// only its search text; every change goes to the store, and the list
// follows the store.
class ClipboardHistoryView final : public QWidget {
public:
    struct Environment {
        ClipboardHistoryStore& store;
        platform::Scheduler& scheduler;
        // None: sending to a phone answers that no phone is connected.
        PhoneSharing* sharing = nullptr;
        // Shared between the panels of one history.
        std::shared_ptr<ClipboardThumbnails> thumbnails = std::make_shared<ClipboardThumbnails>(scheduler);
    };
    static constexpr QSize fixedSize{340, 440};
    // The wait between the popover closing and the hand-over of its text.
    static constexpr platform::Duration sendDelay = platform::seconds(0.15);

    ClipboardHistoryView(Environment environment, std::function<void(const ClipboardItem&)> onPick,
                         std::function<void()> onClose, QWidget* parent = nullptr);
    ~ClipboardHistoryView() override;

    // What the list shows now.
    const std::vector<ClipboardItem>& shownItems() const;
    QListView* list() const { return list_; }
    QLineEdit* searchField() const { return search_; }
    // The last note of a send ("No phone is connected…"), empty when none.
    QString notice() const;

    // The send button of the row at `row`.
    void sendToPhone(int row, const QPoint& globalAt);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh(const std::vector<ClipboardItem>& items);
    // Says in the log how many rows the panel shows, when that changes: no
    // item's content, only their number.
    void logRows();
    void rowClicked(const QModelIndex& index, const QPoint& position);
    void sendWith(std::function<bool(const std::string& deviceId)> send, const QPoint& globalAt);
    void offerPhones(const std::vector<platform::PhoneDevice>& phones,
                     std::function<bool(const std::string& deviceId)> send, const QPoint& globalAt);

    Environment env_;
    std::function<void(const ClipboardItem&)> onPick_;
    std::function<void()> onClose_;
    ClipboardItemListModel* model_ = nullptr;
    QPushButton* clear_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QStackedWidget* results_ = nullptr;
    QLineEdit* search_ = nullptr;
    QToolButton* clearSearch_ = nullptr;
    QListView* list_ = nullptr;
    QLabel* notice_ = nullptr;
    int loggedRows_ = -1;
    platform::Subscription itemsWatch_;
    platform::Subscription thumbnailsWatch_;
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

} // namespace tervalin::app
