// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/ScreenshotHistoryPicker.h"

#include "Tervalin/Capture/ScreenshotHistoryStore.h"

#include "Platform/UI/CapturedImageConversion.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tervalin::app {

namespace {

// Shows the screenshot history as a grid of thumbnail tiles and reports one pick or a cancel
// through callbacks. The constructor builds a fixed frame with two pages, then `rebuild` fills the
// grid from the store's entries, and again after each change to them. Thumbnails arrive through a
// callback and may come after their tile is gone, so the callback checks the tile first. A click
// loads the whole picture from the store before anything is handed out. The store is held by
// reference and must outlive the widget.
constexpr int tileColumns = 3;

// One capture, its thumbnail filling the tile; a warning sign when it has
// none.
class PickerTile final : public QToolButton {
public:
    explicit PickerTile(QWidget* parent) : QToolButton(parent)
    {
        setFixedSize(ScreenshotHistoryPicker::tileSize);
        setToolTip(QStringLiteral("Insert this screenshot"));
        setCursor(Qt::PointingHandCursor);
    }
    bool hasThumbnail() const { return !thumbnail_.isNull(); }
    // A null image is accepted too: `loaded_` then tells a failed decoding from one still awaited,
    // and the paint shows the warning instead of the bare grey tile.
    void setThumbnail(QImage thumbnail)
    {
        thumbnail_ = std::move(thumbnail);
        loaded_ = true;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        painter.setClipPath(shape);
        if (!thumbnail_.isNull()) {
            // Scaled to cover the tile, with the overhang cut evenly by the clip. A 1920 × 1080
            // picture in a 92 × 64 tile becomes 113 × 64 and is drawn from x = (92 - 113) / 2 =
            // -10.
            const QSize filled = thumbnail_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(QPoint((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled),
                              thumbnail_);
        } else {
            painter.fillRect(rect(), QColor(255, 255, 255, static_cast<int>(0.15 * 255)));
            if (loaded_) {
                painter.setPen(QColor(200, 200, 200));
                painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("⚠"));
            }
        }
        painter.setClipping(false);
        // The pen is 0.5 wide and centred on its path, so an inset of 0.25 keeps the whole stroke
        // inside the tile.
        painter.setPen(QPen(QColor(255, 255, 255, static_cast<int>(0.14 * 255)), 0.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
    }

private:
    QImage thumbnail_;
    // The warning shows only once the decoding found no picture.
    bool loaded_ = false;
};

} // namespace

ScreenshotHistoryPicker::ScreenshotHistoryPicker(ScreenshotHistoryStore& store,
                                                 std::function<void(platform::SharedImage)> onPick,
                                                 std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), store_(store), onPick_(std::move(onPick)), onCancel_(std::move(onCancel))
{
    setFixedSize(panelSize);
    // Without a focus policy the panel could not take the keyboard focus by click or Tab, and
    // Escape would not reach `keyPressEvent`.
    setFocusPolicy(Qt::StrongFocus);
    // Dark whatever the desktop's appearance.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(36, 36, 38));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::ButtonText, QColor(170, 170, 170));
    dark.setColor(QPalette::Base, QColor(36, 36, 38));
    dark.setColor(QPalette::Button, QColor(36, 36, 38));
    setPalette(dark);
    // `paintEvent` draws the background itself; an automatic fill would paint the corners outside
    // the rounded shape as well.
    setAutoFillBackground(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 9, 12, 9);
    auto* title = new QLabel(QStringLiteral("Insert from screenshot history"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(12);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setFlat(true);
    QFont small = cancel->font();
    small.setPixelSize(11);
    cancel->setFont(small);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (onCancel_)
            onCancel_();
    });
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(cancel);
    column->addLayout(header);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    // The order of the pages matters: `rebuild` selects them by index, 0 for the empty text and 1
    // for the grid.
    body_ = new QStackedWidget(this);
    auto* empty = new QLabel(QStringLiteral("No screenshots in history"), body_);
    empty->setAlignment(Qt::AlignCenter);
    body_->addWidget(empty);
    auto* scroll = new QScrollArea(body_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    grid_ = new QWidget(scroll);
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setContentsMargins(12, 12, 12, 12);
    gridLayout_->setSpacing(10);
    gridLayout_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    scroll->setWidget(grid_);
    body_->addWidget(scroll);
    column->addWidget(body_, 1);

    // Rebuilt once control is back in the event loop: a tile's own delete
    // button starts the change and must not be destroyed under its click.
    entriesSubscription_ = store_.entries.subscribe([this](const auto&) {
        // Having `this` as its context drops the pending call if the picker is destroyed first.
        QTimer::singleShot(0, this, [this] { rebuild(); });
    });
    // The subscription is used for later changes; this call fills the grid for the first time.
    rebuild();
}

ScreenshotHistoryPicker::~ScreenshotHistoryPicker() = default;

// Throws all tiles away and makes new ones, so no tile has to follow changes to its entry.
// Deleting a tile also takes it out of the grid layout.
void ScreenshotHistoryPicker::rebuild()
{
    const auto& entries = store_.entries.get();
    body_->setCurrentIndex(entries.empty() ? 0 : 1);
    qDeleteAll(tiles_);
    tiles_.clear();
    int index = 0;
    for (const ScreenshotHistoryEntry& entry : entries) {
        auto* tile = new PickerTile(grid_);
        // A rebuild may delete the tile before its thumbnail comes; the `QPointer` is null then
        // and the picture is dropped.
        store_.loadThumbnail(entry, [tile = QPointer<PickerTile>(tile)](platform::SharedImage thumbnail) {
            if (tile)
                tile->setThumbnail(platform::toQImage(thumbnail));
        });
        tile->setObjectName(QString::fromStdString(entry.id));
        // The entry is captured by value, since the loop's reference points into the store's list,
        // which can change before the click.
        connect(tile, &QToolButton::clicked, this, [this, entry] {
            platform::SharedImage whole = store_.image(entry);
            // An entry without a readable picture would fail on each click, so it leaves the
            // history and `onPick_` is not called. The tile being clicked stays alive until the
            // deferred rebuild.
            if (!whole) {
                store_.remove(entry);
                return;
            }
            if (onPick_)
                onPick_(std::move(whole));
        });
        // Filled row by row: index 4 lands in row 1, column 1. Three tiles of 92, two gaps of 10
        // and margins of 12 take 320 of the panel's 360.
        gridLayout_->addWidget(tile, index / tileColumns, index % tileColumns);
        tiles_.append(tile);
        ++index;
    }
}

void ScreenshotHistoryPicker::keyPressEvent(QKeyEvent* event)
{
    // Returning without the base call leaves the event accepted, so the Escape that closes the
    // picker does not travel on to the parent widget.
    if (event->key() == Qt::Key_Escape) {
        if (onCancel_)
            onCancel_();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ScreenshotHistoryPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the pen's width, so the outline is not cut at the widget's edge.
    const QRectF outline = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    painter.setBrush(palette().color(QPalette::Window));
    painter.setPen(QPen(QColor(255, 255, 255, static_cast<int>(0.10 * 255)), 0.5));
    painter.drawRoundedRect(outline, 12, 12);
}

} // namespace tervalin::app
