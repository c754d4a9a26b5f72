// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/Views/ClipboardImagePickerView.h"

#include "Platform/UI/QtText.h"
#include "Tervalin/Clipboard/ClipboardHistoryStore.h"
#include "Tervalin/Clipboard/ClipboardPanelTexts.h"
#include "Tervalin/Clipboard/Views/ClipboardEmptyState.h"
#include "Tervalin/Clipboard/Views/ClipboardItemListModel.h"

#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tervalin::app {

namespace {

// Shows the images of the clipboard history as a grid of rounded thumbnails and hands the clicked
// one to the host. Each change in the store makes refresh() fetch the images again, fill the model
// and switch between the grid and an empty page. The delegate paints each cell from the shared
// thumbnail cache, and the viewport is repainted when that cache reports a new thumbnail. Choosing
// and cancelling only call the host's callbacks.
constexpr int gridSpacing = 10;

// Paints cells without text or selection marks. It keeps a reference to the cache, which the
// view's shared pointer holds while the grid is in use.
class ThumbnailDelegate final : public QStyledItemDelegate {
public:
    ThumbnailDelegate(ClipboardThumbnails& thumbnails, QObject* parent)
        : QStyledItemDelegate(parent), thumbnails_(thumbnails)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return ClipboardImagePickerView::thumbnailSize;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Valid only while the grid uses this model directly; a proxy model in between would make
        // the cast wrong.
        const auto* model = static_cast<const ClipboardItemListModel*>(index.model());
        const ClipboardItem& item = model->item(index.row());
        // Centres a 92 × 64 cell. QRect::center() rounds down, so the offsets are 45 and 31, not
        // 46 and 32: a 92 × 64 rect at (10, 20) has its centre at (55, 51), which gives (10, 20)
        // again.
        const QRect cell(option.rect.center() - QPoint(45, 31), ClipboardImagePickerView::thumbnailSize);
        // The view uses one painter for all cells, so clip, pen and render hint must be put back
        // before the next one.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(cell), 6, 6);
        const QPixmap thumb = thumbnails_.thumbnail(item, cell.size(), ClipboardThumbnails::Fit::fill,
                                                    painter->device()->devicePixelRatioF());
        painter->setClipPath(clip);
        painter->drawPixmap(cell, thumb);
        // The border runs along the clip's edge; with clipping still on, the outer half of its
        // line would be cut away.
        painter->setClipping(false);
        painter->setPen(QPen(QColor(255, 255, 255, 36), 0.5));
        painter->drawPath(clip);
        painter->restore();
    }

private:
    ClipboardThumbnails& thumbnails_;
};

// Sets each listed role for active, inactive and disabled widgets alike; roles not listed keep the
// application's colours.
QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x26, 0x26, 0x28));
    palette.setColor(QPalette::Base, QColor(0x26, 0x26, 0x28));
    palette.setColor(QPalette::WindowText, QColor(0xF2, 0xF2, 0xF2));
    palette.setColor(QPalette::Text, QColor(0xF2, 0xF2, 0xF2));
    palette.setColor(QPalette::ButtonText, QColor(0xF2, 0xF2, 0xF2));
    palette.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3C));
    palette.setColor(QPalette::PlaceholderText, QColor(0xA0, 0xA0, 0xA5));
    palette.setColor(QPalette::Mid, QColor(0x48, 0x48, 0x4A));
    return palette;
}

} // namespace

ClipboardImagePickerView::ClipboardImagePickerView(ClipboardHistoryStore& store,
                                                   std::function<void(const ClipboardImage&)> onPick,
                                                   std::function<void()> onCancel,
                                                   std::shared_ptr<ClipboardThumbnails> thumbnails, QWidget* parent)
    : QWidget(parent), store_(store), onPick_(std::move(onPick)), onCancel_(std::move(onCancel)),
      thumbnails_(std::move(thumbnails))
{
    // Dark whatever the desktop's appearance.
    setPalette(darkPalette());
    // A plain child widget does not paint its own background, so without this the parent would
    // show through.
    setAutoFillBackground(true);
    setFixedSize(fixedSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* cancel = new QPushButton(platform::toQString(clipboard_texts::cancel), this);
    cancel->setObjectName(QStringLiteral("pickerCancel"));
    cancel->setFlat(true);
    QFont small = cancel->font();
    small.setPixelSize(11);
    cancel->setFont(small);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (onCancel_)
            onCancel_();
    });
    layout->addWidget(makeClipboardHeader(clipboard_texts::pickerTitle, cancel, this));
    layout->addWidget(makeClipboardDivider(this));

    body_ = new QStackedWidget(this);
    // Page 0, with the grid as page 1; refresh() relies on this order. It has to be built after
    // setPalette(), because the symbol's colour is worked out from the inherited palette during
    // building.
    body_->addWidget(makeClipboardEmptyState("photo.on.rectangle.angled", clipboard_texts::noImages, body_));
    grid_ = new QListView(body_);
    grid_->setObjectName(QStringLiteral("pickerGrid"));
    grid_->setViewMode(QListView::IconMode);
    grid_->setResizeMode(QListView::Adjust);
    // Keeps the thumbnails from being dragged about, which icon mode otherwise allows.
    grid_->setMovement(QListView::Static);
    grid_->setUniformItemSizes(true);
    grid_->setSpacing(gridSpacing / 2);
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setContentsMargins(7, 7, 7, 7);
    grid_->setToolTip(platform::toQString(clipboard_texts::insertImage));
    model_ = new ClipboardItemListModel(grid_);
    grid_->setModel(model_);
    grid_->setItemDelegate(new ThumbnailDelegate(*thumbnails_, grid_));
    connect(grid_, &QListView::clicked, this, [this](const QModelIndex& index) {
        const ClipboardItem& item = model_->item(index.row());
        // image() gives null for an item without an image, and the host may have passed no
        // callback; the click then does nothing.
        if (const ClipboardImage* image = item.image(); image && onPick_)
            onPick_(*image);
    });
    body_->addWidget(grid_);
    layout->addWidget(body_);
    // The list passed in is the whole history, so it is ignored and refresh() asks the store for
    // the images alone.
    itemsWatch_ = store_.items.subscribe([this](const std::vector<ClipboardItem>&) { refresh(); });
    // A thumbnail is drawn once it is made.
    thumbnailsWatch_ = thumbnails_->ready().subscribe([this](std::uint64_t) { grid_->viewport()->update(); });
    refresh();
}

ClipboardImagePickerView::~ClipboardImagePickerView() = default;

const std::vector<ClipboardItem>& ClipboardImagePickerView::shownItems() const { return model_->items(); }

// The model is filled first, since its new row count decides the page.
void ClipboardImagePickerView::refresh()
{
    model_->setItems(store_.imageItems());
    body_->setCurrentIndex(model_->rowCount() == 0 ? 0 : 1);
}

void ClipboardImagePickerView::keyPressEvent(QKeyEvent* event)
{
    const bool cancel = event->key() == Qt::Key_Escape ||
                        (event->key() == Qt::Key_Period && event->modifiers().testFlag(Qt::ControlModifier));
    if (cancel) {
        if (onCancel_)
            onCancel_();
        // Consumed even when there is no callback, so Escape does not also reach the parent
        // widget.
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tervalin::app
