// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Clipboard/ClipboardItem.h"
#include "Tervalin/Clipboard/Views/ClipboardThumbnails.h"

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <functional>
#include <memory>

class QListView;
class QStackedWidget;

namespace tervalin::app {

class ClipboardHistoryStore;
class ClipboardItemListModel;

// A grid of the history's images, 92 × 64 thumbnails cut to fill, to choose
// one for the screenshot editor; always dark. It never changes the store and
// never closes itself: the host answers `onPick` and `onCancel`.
class ClipboardImagePickerView final : public QWidget {
public:
    static constexpr QSize fixedSize{360, 380};
    static constexpr QSize thumbnailSize{92, 64};

    ClipboardImagePickerView(ClipboardHistoryStore& store, std::function<void(const ClipboardImage&)> onPick,
                             std::function<void()> onCancel, std::shared_ptr<ClipboardThumbnails> thumbnails,
                             QWidget* parent = nullptr);
    ~ClipboardImagePickerView() override;

    QListView* grid() const { return grid_; }
    const std::vector<ClipboardItem>& shownItems() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    ClipboardHistoryStore& store_;
    std::function<void(const ClipboardImage&)> onPick_;
    std::function<void()> onCancel_;
    std::shared_ptr<ClipboardThumbnails> thumbnails_;
    ClipboardItemListModel* model_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QListView* grid_ = nullptr;
    platform::Subscription itemsWatch_;
    platform::Subscription thumbnailsWatch_;
};

} // namespace tervalin::app
