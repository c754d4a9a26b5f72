// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/ScreenshotHistoryWindow.h"

#include "Tervalin/Capture/ScreenshotHistoryStore.h"

#include "Platform/UI/CapturedImageConversion.h"

#include <QDateTime>
#include <QEnterEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace tervalin::app {

namespace {

// Shows the saved captures in a window of thumbnail cells with restore, delete and send, and keeps
// at most one such window open through a controller. The store drives the display: a change to its
// entries or its on/off state queues a full rebuild, which makes new cells and then lays them out
// for the current width. Clicks go the other way, into the store for deletions and into the
// caller's callbacks for restoring and sending. The store is held by reference and must outlive
// both the window and the controller.
constexpr int minimumColumnWidth = 160;
// Used for the grid's horizontal spacing and in the column count of `layoutCells`; the two must
// agree or the count no longer fits the width.
constexpr int columnSpacing = 14;
constexpr int thumbnailHeight = 120;

// Goes through milliseconds since the epoch, which Qt turns into local time, and formats date and
// time by the default locale's short forms.
QString dateText(platform::WallTime date)
{
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(milliseconds);
    const QLocale locale;
    return locale.toString(local.date(), QLocale::ShortFormat) + QStringLiteral(", ") +
           locale.toString(local.time(), QLocale::ShortFormat);
}

// A round dark button in a corner of the thumbnail, shown while hovering.
QToolButton* cornerButton(QWidget* parent, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFixedSize(24, 24);
    button->setStyleSheet(QStringLiteral("QToolButton { color: white; font-weight: bold; font-size: 11px; "
                                         "background: rgba(0,0,0,140); border-radius: 12px; }"));
    // Starts hidden; `setHovering` shows and hides it with the pointer.
    button->setVisible(false);
    return button;
}

// The picture of one capture: click to restore; delete and send in its
// corners and "Restore" in its middle while the pointer is over it.
class HistoryThumbnail final : public QWidget {
public:
    // The edited mark is copied once here; a later change of the entry shows through a new
    // thumbnail made by `rebuild`. The height is fixed, while the width comes from the cell's
    // layout.
    HistoryThumbnail(const ScreenshotHistoryEntry& entry, QWidget* parent) : QWidget(parent), edited_(entry.edited)
    {
        setFixedHeight(thumbnailHeight);
        setToolTip(QStringLiteral("Click to restore this capture in the editor"));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        // As children of the thumbnail, the buttons do not end the hovering when the pointer moves
        // onto them, and a left press on one is taken by the button instead of restoring the
        // capture.
        deleteButton = cornerButton(this, QStringLiteral("🗑"), QStringLiteral("Delete from history"));
        sendButton = cornerButton(this, QStringLiteral("⇪"), QStringLiteral("Send to your phone via KDE Connect"));
    }

    void setPicture(QImage picture)
    {
        picture_ = std::move(picture);
        update();
    }
    bool hovering() const { return hovering_; }

    std::function<void()> onClick;
    QToolButton* deleteButton = nullptr;
    QToolButton* sendButton = nullptr;
    bool canSend = false;

protected:
    void enterEvent(QEnterEvent*) override { setHovering(true); }
    void leaveEvent(QEvent*) override { setHovering(false); }
    void mousePressEvent(QMouseEvent*) override
    {
        if (onClick)
            onClick();
    }
    // The buttons are in no layout, so they are placed by hand. At a width of 160 the delete
    // button goes to x = 160 - 6 - 24 = 130; the send button keeps its left corner.
    void resizeEvent(QResizeEvent*) override
    {
        deleteButton->move(width() - 6 - deleteButton->width(), 6);
        sendButton->move(6, 6);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.setClipPath(shape);
        painter.fillPath(shape, QColor(0, 0, 0, static_cast<int>(0.18 * 255)));
        if (!picture_.isNull()) {
            const QRect room = rect().adjusted(4, 4, -4, -4);
            // Fitted whole, not cropped: a thumbnail 160 × 120 leaves a room of 152 × 112, where a
            // 1920 × 1080 picture becomes 152 × 85.
            const QSize fitted = picture_.size().scaled(room.size(), Qt::KeepAspectRatio);
            // `QRect::center` rounds down for even sizes, which the added 1 makes up for: the room
            // from 4 to 155 has its centre at 79, and 79 - 76 + 1 = 4 puts a picture 152 wide
            // exactly on the left edge.
            const QRect target(room.center().x() - fitted.width() / 2 + 1, room.center().y() - fitted.height() / 2 + 1,
                               fitted.width(), fitted.height());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, picture_);
        } else {
            // The same dots stand for a picture not yet delivered and for one that came back null.
            painter.setPen(palette().color(QPalette::PlaceholderText));
            painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("…"));
        }
        if (edited_) {
            QFont font = painter.font();
            font.setPixelSize(10);
            font.setWeight(QFont::DemiBold);
            painter.setFont(font);
            const QString text = QStringLiteral("Edited");
            // Sized from the measured text plus 6 on either side, and kept 6 from the left and
            // lower edges.
            const QRect badge(6, height() - 6 - 16, QFontMetrics(font).horizontalAdvance(text) + 12, 16);
            QColor accent = palette().color(QPalette::Highlight);
            accent.setAlphaF(0.9f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent);
            painter.drawRoundedRect(badge, 8, 8);
            painter.setPen(Qt::white);
            painter.drawText(badge, Qt::AlignCenter, text);
        }
        if (hovering_) {
            QFont font = painter.font();
            font.setPixelSize(12);
            font.setWeight(QFont::DemiBold);
            painter.setFont(font);
            const QString text = QStringLiteral("↺ Restore");
            const int width = QFontMetrics(font).horizontalAdvance(text) + 20;
            const QRect label(rect().center().x() - width / 2, rect().center().y() - 12, width, 24);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, static_cast<int>(0.6 * 255)));
            painter.drawRoundedRect(label, 12, 12);
            painter.setPen(Qt::white);
            painter.drawText(label, Qt::AlignCenter, text);
        }
        painter.setClipping(false);
        // The badge and the restore label leave their brush set; without this the outline's
        // rectangle would be filled over the picture.
        painter.setBrush(Qt::NoBrush);
        if (hovering_)
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        else
            painter.setPen(QPen(QColor(255, 255, 255, static_cast<int>(0.12 * 255)), 1));
        // The inset of 1 is half of the wider hover pen, so that stroke too stays within the
        // widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }

private:
    // `canSend` is read at each change of hovering, so it can be set after construction, as
    // `rebuild` does.
    void setHovering(bool hovering)
    {
        hovering_ = hovering;
        deleteButton->setVisible(hovering);
        sendButton->setVisible(hovering && canSend);
        update();
    }

    QImage picture_;
    bool edited_ = false;
    bool hovering_ = false;
};

} // namespace

ScreenshotHistoryWindow::ScreenshotHistoryWindow(ScreenshotHistoryStore& store, EntryAction onRestore,
                                                 EntryAction onSend)
    : store_(store), onRestore_(std::move(onRestore)), onSend_(std::move(onSend))
{
    setWindowTitle(QStringLiteral("Screenshot History"));
    setMinimumSize(420, 320);
    resize(600, 480);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 16, 12);
    auto* title = new QLabel(QStringLiteral("Recent Captures"), this);
    QFont headline = title->font();
    headline.setWeight(QFont::DemiBold);
    title->setFont(headline);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("count"));
    count_->setForegroundRole(QPalette::PlaceholderText);
    clearAll_ = new QPushButton(QStringLiteral("Clear All"), this);
    connect(clearAll_, &QPushButton::clicked, this, [this] { confirmClearAll(); });
    header->addWidget(title);
    header->addWidget(count_);
    header->addStretch(1);
    header->addWidget(clearAll_);
    column->addLayout(header);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    // `rebuild` selects these pages by index, so the empty page must be added first and the
    // scrolling grid second.
    body_ = new QStackedWidget(this);
    auto* empty = new QWidget(body_);
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(40, 40, 40, 40);
    emptyColumn->setSpacing(10);
    emptyColumn->addStretch(1);
    emptySymbol_ = new QLabel(empty);
    emptyTitle_ = new QLabel(empty);
    emptyTitle_->setFont(headline);
    emptyMessage_ = new QLabel(empty);
    emptyMessage_->setWordWrap(true);
    emptyMessage_->setMaximumWidth(320);
    emptyMessage_->setForegroundRole(QPalette::PlaceholderText);
    for (QLabel* label : {emptySymbol_, emptyTitle_, emptyMessage_}) {
        label->setAlignment(Qt::AlignCenter);
        emptyColumn->addWidget(label, 0, Qt::AlignHCenter);
    }
    emptyColumn->addStretch(1);
    body_->addWidget(empty);

    auto* scroll = new QScrollArea(body_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    grid_ = new QWidget(scroll);
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setContentsMargins(16, 16, 16, 16);
    gridLayout_->setHorizontalSpacing(columnSpacing);
    gridLayout_->setVerticalSpacing(14);
    gridLayout_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    scroll->setWidget(grid_);
    body_->addWidget(scroll);
    column->addWidget(body_, 1);

    // Rebuilt once control is back in the event loop: a tile's own delete
    // button starts the change and must not be destroyed under its click.
    entriesSubscription_ = store_.entries.subscribe([this](const auto&) {
        QTimer::singleShot(0, this, [this] { rebuild(); });
    });
    // The on/off state matters for the empty page's wording, which `rebuild` also sets. The
    // timer's context `this` drops the call if the window is destroyed before it runs.
    enabledSubscription_ = store_.isEnabled.subscribe([this](bool) {
        QTimer::singleShot(0, this, [this] { rebuild(); });
    });
    rebuild();
}

ScreenshotHistoryWindow::~ScreenshotHistoryWindow() = default;

// Refreshes the header and the empty page, then replaces all cells. The empty page's texts are set
// even when it is hidden, so they are right once the last entry goes.
void ScreenshotHistoryWindow::rebuild()
{
    const auto& entries = store_.entries.get();
    count_->setText(QString::number(static_cast<qlonglong>(entries.size())));
    clearAll_->setVisible(!entries.empty());
    const bool on = store_.isEnabled.get();
    emptySymbol_->setText(on ? QStringLiteral("🕘") : QStringLiteral("⊘"));
    emptyTitle_->setText(on ? QStringLiteral("No screenshots yet") : QStringLiteral("History is turned off"));
    emptyMessage_->setText(on ? QStringLiteral("Your recent captures will appear here, ready to restore or delete.")
                              : QStringLiteral("Turn on “Keep screenshot history” in Settings to start remembering "
                                               "captures."));
    // Depends on the entries alone: captures saved earlier stay visible and usable while the
    // history is turned off.
    body_->setCurrentIndex(entries.empty() ? 0 : 1);

    // Deleting a cell deletes its thumbnail and buttons with it and takes the cell out of the grid
    // layout.
    qDeleteAll(cells_);
    cells_.clear();
    for (const ScreenshotHistoryEntry& entry : entries) {
        auto* cell = new QWidget(grid_);
        cell->setObjectName(QString::fromStdString(entry.id));
        // The minimum is the width `layoutCells` counts with; the maximum keeps a few captures
        // from stretching across a wide window.
        cell->setMinimumWidth(minimumColumnWidth);
        cell->setMaximumWidth(240);
        auto* stack = new QVBoxLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(6);
        auto* thumbnail = new HistoryThumbnail(entry, cell);
        thumbnail->setObjectName(QStringLiteral("thumbnail"));
        // Without a send callback the button never appears, whatever the pointer does.
        thumbnail->canSend = static_cast<bool>(onSend_);
        // Captured by value here and in the two connections below, as the store's list may have
        // changed by the time of the click.
        thumbnail->onClick = [this, entry] {
            if (onRestore_)
                onRestore_(entry);
        };
        connect(thumbnail->deleteButton, &QToolButton::clicked, this, [this, entry] { store_.remove(entry); });
        connect(thumbnail->sendButton, &QToolButton::clicked, this, [this, entry] {
            if (onSend_)
                onSend_(entry);
        });
        stack->addWidget(thumbnail);
        auto* date = new QLabel(dateText(entry.date), cell);
        date->setForegroundRole(QPalette::PlaceholderText);
        auto* size = new QLabel(QStringLiteral("%1 × %2").arg(entry.width).arg(entry.height), cell);
        size->setObjectName(QStringLiteral("size"));
        size->setForegroundRole(QPalette::PlaceholderText);
        auto* captions = new QVBoxLayout;
        captions->setSpacing(1);
        captions->addWidget(date);
        captions->addWidget(size);
        stack->addLayout(captions);
        cells_.append(cell);
        // Decoded off the main queue and filled in as they come; a cell
        // rebuilt meanwhile takes no picture.
        store_.loadThumbnail(entry, [thumbnail = QPointer<HistoryThumbnail>(thumbnail)](platform::SharedImage picture) {
            if (thumbnail)
                thumbnail->setPicture(platform::toQImage(picture));
        });
    }
    // The new cells have a parent but no place in the grid until this call.
    layoutCells();
}

void ScreenshotHistoryWindow::layoutCells()
{
    // The 32 are the grid's left and right margins of 16 each. The lower bound keeps room for one
    // column in a very narrow window.
    const int room = std::max(minimumColumnWidth, width() - 32);
    // One spacing is added to the room because n columns have n - 1 gaps. At a width of 600 the
    // room is 568 and (568 + 14) / 174 gives 3 columns; at the minimum of 420 it is 388 and gives
    // 2.
    const int columns = std::max(1, (room + columnSpacing) / (minimumColumnWidth + columnSpacing));
    // Adding a widget the layout already holds moves it, so the same loop serves new cells and a
    // changed column count. With 3 columns, index 4 goes to row 1, column 1.
    for (int index = 0; index < cells_.size(); ++index)
        gridLayout_->addWidget(cells_[index], index / columns, index % columns);
}

void ScreenshotHistoryWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only places the existing cells anew; no thumbnail is loaded again while the window is being
    // resized.
    layoutCells();
}

void ScreenshotHistoryWindow::confirmClearAll()
{
    // The dialog does not block, so the request can come again while one is open; the second is
    // ignored.
    if (confirmation_)
        return;
    confirmation_ = new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete all saved screenshots?"),
                                    QStringLiteral("Delete all saved screenshots?"), QMessageBox::NoButton, this);
    confirmation_->setInformativeText(
        QStringLiteral("This removes every screenshot from your history. It can't be undone."));
    QPushButton* deleteAll = confirmation_->addButton(QStringLiteral("Delete All"), QMessageBox::DestructiveRole);
    confirmation_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    confirmation_->setAttribute(Qt::WA_DeleteOnClose);
    // Nothing is cleared unless the clicked button is the very one added for deleting; cancelling
    // changes nothing.
    connect(confirmation_, &QMessageBox::buttonClicked, this, [this, deleteAll](QAbstractButton* clicked) {
        if (clicked == deleteAll)
            store_.clearAll();
    });
    // The dialog deletes itself on closing, so the pointer is reset here for every outcome.
    // Otherwise the check at the top would keep refusing a new confirmation.
    connect(confirmation_, &QDialog::finished, this, [this] { confirmation_ = nullptr; });
    // Returns at once; the answer arrives through the connections above, which must be made before
    // this.
    confirmation_->open();
}

ScreenshotHistoryController::ScreenshotHistoryController(ScreenshotHistoryStore& store,
                                                         ScreenshotHistoryWindow::EntryAction onSend)
    : store_(store), onSend_(std::move(onSend))
{
}

ScreenshotHistoryController::~ScreenshotHistoryController()
{
    // The window's restore callback holds `this`, so the window must not outlive the controller.
    // With no window open, deleting null does nothing.
    delete window_.data();
}

ScreenshotHistoryWindow* ScreenshotHistoryController::window() const
{
    return window_.data();
}

// Brings an open window to the front or makes a new one, which starts from the store's current
// entries.
void ScreenshotHistoryController::show()
{
    ScreenshotHistoryWindow* window = window_.data();
    if (!window) {
        // `onRestore_` is looked up through `this` at each click, so a later change of it reaches
        // an open window; `onSend_` is copied into the window when it is made.
        window = new ScreenshotHistoryWindow(
            store_,
            [this](const ScreenshotHistoryEntry& entry) {
                if (onRestore_)
                    onRestore_(entry);
            },
            onSend_);
        // Closing destroys the window, and the check above relies on `window_` being null after
        // that.
        window->setAttribute(Qt::WA_DeleteOnClose);
        // There may be no screen at all; the window then keeps its default place.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect free = screen->availableGeometry();
            // Centred in the area left free by panels: on a free area of 1920 × 1080 at the
            // origin, a 600 × 480 window goes to (959 - 300, 539 - 240) = (659, 299).
            window->move(free.center() - QPoint(window->width() / 2, window->height() / 2));
        }
        window_ = window;
    }
    // Showing alone does not bring forward a window that is already visible behind others, so it
    // is also raised and activated.
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace tervalin::app
