// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/Views/ClipboardHistoryView.h"

#include "Tervalin/Clipboard/ClipboardHistoryStore.h"
#include "Tervalin/Clipboard/ClipboardPanelTexts.h"
#include "Tervalin/Clipboard/ClipboardSearch.h"
#include "Tervalin/Clipboard/PhoneSharing.h"
#include "Tervalin/Clipboard/Views/ClipboardEmptyState.h"
#include "Tervalin/Clipboard/Views/ClipboardItemListModel.h"
#include "Tervalin/Clipboard/Views/ClipboardRowDelegate.h"
#include "Tervalin/Clipboard/Views/PhoneQRPopover.h"

#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolView.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelDesign/PhoneChoice.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace tervalin::app {

namespace {

// Shows the clipboard history as a searchable list and turns clicks on its rows into pastes, store
// changes or sends to a phone. A change in the store or in the search text ends in refresh(),
// which filters the items into the model and picks the page to show. Clicks arrive through an
// event filter on the list's viewport, and the part of the row that was hit decides the action. A
// send runs in steps that finish later: the popover for a text, the query for phones, then the
// choice of one. The delayed send and the phone query hold a weak pointer to `alive_` and do
// nothing once the view is gone.
bool hasUnpinned(const std::vector<ClipboardItem>& items)
{
    return std::ranges::any_of(items, [](const ClipboardItem& item) { return !item.pinned; });
}

} // namespace

// Builds the widgets first and subscribes last, because refresh() uses the button, both stacks,
// the model and the search field.
ClipboardHistoryView::ClipboardHistoryView(Environment environment, std::function<void(const ClipboardItem&)> onPick,
                                           std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), env_(environment), onPick_(std::move(onPick)), onClose_(std::move(onClose))
{
    setFixedSize(fixedSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    clear_ = new QPushButton(platform::toQString(clipboard_texts::clear), this);
    clear_->setObjectName(QStringLiteral("clipboardClear"));
    clear_->setFlat(true);
    QFont small = clear_->font();
    small.setPixelSize(11);
    clear_->setFont(small);
    clear_->setForegroundRole(QPalette::PlaceholderText);
    connect(clear_, &QPushButton::clicked, this, [this] { env_.store.clearUnpinned(); });
    layout->addWidget(makeClipboardHeader(clipboard_texts::panelTitle, clear_, this));
    layout->addWidget(makeClipboardDivider(this));

    body_ = new QStackedWidget(this);
    // Page 0 of the body, with the search and list as page 1. refresh() picks them by number, so
    // the order of the addWidget calls matters.
    body_->addWidget(makeClipboardEmptyState("doc.on.clipboard", clipboard_texts::nothingCopied, body_));
    auto* content = new QWidget(body_);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    auto* searchBar = new QWidget(content);
    auto* searchLayout = new QHBoxLayout(searchBar);
    searchLayout->setContentsMargins(12, 7, 12, 7);
    searchLayout->setSpacing(6);
    searchLayout->addWidget(
        new platform::SymbolView(QStringLiteral("magnifyingglass"), 11, palette().color(QPalette::PlaceholderText), searchBar));
    search_ = new QLineEdit(searchBar);
    search_->setObjectName(QStringLiteral("clipboardSearch"));
    search_->setPlaceholderText(platform::toQString(clipboard_texts::searchPlaceholder));
    search_->setFrame(false);
    QFont searchFont = search_->font();
    searchFont.setPixelSize(12);
    search_->setFont(searchFont);
    searchLayout->addWidget(search_);
    clearSearch_ = new QToolButton(searchBar);
    clearSearch_->setObjectName(QStringLiteral("clipboardClearSearch"));
    clearSearch_->setAutoRaise(true);
    clearSearch_->setToolTip(platform::toQString(clipboard_texts::clearSearch));
    clearSearch_->setText(QStringLiteral("×"));
    clearSearch_->setVisible(false);
    // Clearing the field emits textChanged, which hides this button and brings the full list back;
    // nothing else is needed here.
    connect(clearSearch_, &QToolButton::clicked, search_, &QLineEdit::clear);
    searchLayout->addWidget(clearSearch_);
    contentLayout->addWidget(searchBar);
    contentLayout->addWidget(makeClipboardDivider(content));

    results_ = new QStackedWidget(content);
    // The inner stack works the same way: page 0 when a search finds nothing, page 1 for the list.
    results_->addWidget(makeClipboardEmptyState("magnifyingglass", clipboard_texts::noMatches, results_));
    list_ = new QListView(results_);
    list_->setObjectName(QStringLiteral("clipboardList"));
    model_ = new ClipboardItemListModel(list_);
    list_->setModel(model_);
    list_->setItemDelegate(new ClipboardRowDelegate(*env_.thumbnails, list_));
    // Lets the list measure one row and use that size for all, so the delegate must give every row
    // the same height.
    list_->setUniformItemSizes(true);
    list_->setSpacing(2);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // A click on a row leaves the keyboard with the search field, so typing can go on.
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setMouseTracking(true);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setContentsMargins(6, 6, 6, 6);
    // Mouse and tooltip events of a scrolling view go to its viewport, so a filter on the list
    // itself would miss them.
    list_->viewport()->installEventFilter(this);
    list_->viewport()->setAttribute(Qt::WA_Hover);
    results_->addWidget(list_);
    contentLayout->addWidget(results_);
    body_->addWidget(content);
    layout->addWidget(body_);

    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("clipboardNotice"));
    notice_->setWordWrap(true);
    notice_->setContentsMargins(12, 6, 12, 6);
    notice_->setFont(small);
    notice_->setVisible(false);
    layout->addWidget(notice_);

    // Only the button needs the text passed in; refresh() reads the search field itself, so store
    // changes are filtered by the same search.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        clearSearch_->setVisible(!text.isEmpty());
        refresh(env_.store.items.get());
    });
    itemsWatch_ = env_.store.items.subscribe([this](const std::vector<ClipboardItem>& items) { refresh(items); });
    // A thumbnail is drawn once it is made.
    thumbnailsWatch_ = env_.thumbnails->ready().subscribe([this](std::uint64_t) { list_->viewport()->update(); });
    // Fills the panel with what the store already holds, before any change arrives.
    refresh(env_.store.items.get());
    search_->setFocus();
}

ClipboardHistoryView::~ClipboardHistoryView() = default;

// The filtered rows, not the whole history; they change with the next refresh().
const std::vector<ClipboardItem>& ClipboardHistoryView::shownItems() const { return model_->items(); }

// Qt counts a label as visible only while its parents are shown too, so this is also empty while
// the panel is hidden, even if a note is set.
QString ClipboardHistoryView::notice() const { return notice_->isVisible() ? notice_->text() : QString(); }

void ClipboardHistoryView::refresh(const std::vector<ClipboardItem>& items)
{
    // Gets the whole history, not the search matches, so rows that a search hides still count as
    // items to keep thumbnails for.
    env_.thumbnails->keepOnly(items);
    // Also judged on the whole history: with a search that matches pinned items only, the button
    // stays as long as an unpinned one exists.
    clear_->setVisible(hasUnpinned(items));
    if (items.empty()) {
        body_->setCurrentIndex(0);
        // The list is out of sight on this page, but shownItems() and the row count in the log
        // read the model, so it must be emptied too.
        model_->setItems({});
        logRows();
        return;
    }
    body_->setCurrentIndex(1);
    model_->setItems(filteredItems(items, search_->text().toStdString()));
    // Counts after filtering: five items with no match give row count 0 and the "no matches" page,
    // while the search field stays usable.
    results_->setCurrentIndex(model_->rowCount() == 0 ? 0 : 1);
    logRows();
}

void ClipboardHistoryView::logRows()
{
    const int rows = model_->rowCount();
    // refresh() runs on each edit of the search, so equal counts are skipped: 12 rows narrowed to
    // 3 are logged once, and a further letter that leaves 3 logs nothing. The start value of -1
    // makes the first count differ, even when it is 0.
    if (rows == loggedRows_)
        return;
    loggedRows_ = rows;
    vantrel::core::VantrelLogger::app().info("Clipboard panel shows " + std::to_string(rows)
                                             + (rows == 1 ? " row" : " rows"));
}

void ClipboardHistoryView::keyPressEvent(QKeyEvent* event)
{
    // Escape or Ctrl+Period. Keys typed in the search field reach this method only when the field
    // leaves them unhandled, as Qt then offers them to the parent.
    const bool cancel = event->key() == Qt::Key_Escape ||
                        (event->key() == Qt::Key_Period && event->modifiers().testFlag(Qt::ControlModifier));
    if (cancel) {
        if (onClose_)
            onClose_();
        // The key counts as handled even without an `onClose_`, so it does not travel on to the
        // parent.
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ClipboardHistoryView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A left release is kept from the list even between rows, where it does nothing; other
            // buttons take the normal path.
            if (mouse->button() == Qt::LeftButton) {
                const QModelIndex index = list_->indexAt(mouse->position().toPoint());
                if (index.isValid())
                    rowClicked(index, mouse->position().toPoint());
                return true;
            }
        } else if (event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            // The position is relative to the viewport, as are indexAt() and visualRect(), so no
            // mapping is needed; only showText() wants screen coordinates.
            const QModelIndex index = list_->indexAt(help->pos());
            if (index.isValid()) {
                const ClipboardItem& item = model_->item(index.row());
                QString tip;
                switch (ClipboardRowDelegate::partAt(list_->visualRect(index), help->pos())) {
                case ClipboardRowDelegate::Part::send:
                    tip = platform::toQString(item.image() ? clipboard_texts::sendImageTip
                                                           : clipboard_texts::sendTextTip);
                    break;
                case ClipboardRowDelegate::Part::pin:
                    tip = platform::toQString(item.pinned ? clipboard_texts::unpin : clipboard_texts::pin);
                    break;
                case ClipboardRowDelegate::Part::remove: tip = platform::toQString(clipboard_texts::remove); break;
                default: break;
                }
                if (!tip.isEmpty())
                    QToolTip::showText(help->globalPos(), tip, list_->viewport());
                else
                    QToolTip::hideText();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ClipboardHistoryView::rowClicked(const QModelIndex& index, const QPoint& position)
{
    // A copy, since pinning, removing or the callback may change the store, and the refresh that
    // follows replaces the model's items; a reference could then dangle.
    const ClipboardItem item = model_->item(index.row());
    const QRect row = list_->visualRect(index);
    switch (ClipboardRowDelegate::partAt(row, position)) {
    case ClipboardRowDelegate::Part::main:
        if (onPick_)
            onPick_(item);
        break;
    case ClipboardRowDelegate::Part::pin: env_.store.togglePin(item.id); break;
    case ClipboardRowDelegate::Part::remove: env_.store.remove(item.id); break;
    case ClipboardRowDelegate::Part::send:
        // The right end of the send button in screen coordinates, because the popover and the
        // phone menu are placed on the screen and not inside the list.
        sendToPhone(index.row(), list_->viewport()->mapToGlobal(
                                     ClipboardRowDelegate::partRect(row, ClipboardRowDelegate::Part::send).topRight()));
        break;
    case ClipboardRowDelegate::Part::none: break;
    }
}

void ClipboardHistoryView::sendToPhone(int row, const QPoint& globalAt)
{
    const ClipboardItem item = model_->item(row);
    if (item.image()) {
        // The item is captured by value: the phones answer later, when this row may hold another
        // item or be gone.
        sendWith([this, item](const std::string& device) { return env_.sharing->sendImage(device, item); }, globalAt);
        return;
    }
    const std::string* shown = item.text();
    // An item with neither image nor text has nothing to send.
    if (!shown)
        return;
    const std::string text = *shown;
    // `alive` only tells whether the view still exists; the number behind it is never read. It is
    // weak because a shared copy would keep it valid after the view is destroyed.
    auto* popover = new PhoneQRPopover(text, [this, text, globalAt, alive = std::weak_ptr<int>(alive_)] {
        env_.scheduler.mainQueue()->asyncAfter(sendDelay, [this, text, globalAt, alive] {
            if (alive.lock())
                sendWith([this, text](const std::string& device) { return env_.sharing->sendText(device, text); },
                         globalAt);
        });
    }, this);
    popover->setObjectName(QStringLiteral("phonePopover"));
    // Must come before move(), which needs the final height. With a height of 200 and `globalAt`
    // at (500, 300) the popover lands at (504, 200): 4 to the right, its middle level with the top
    // of the button.
    popover->adjustSize();
    popover->move(globalAt + QPoint(4, -popover->height() / 2));
    popover->show();
}

// Asks for the phones that can be reached and leaves the choice to offerPhones(); `send` gets the
// id of the chosen phone.
void ClipboardHistoryView::sendWith(std::function<bool(const std::string& deviceId)> send, const QPoint& globalAt)
{
    if (!env_.sharing) {
        // Without a sharing service an empty list takes the usual path, so the user gets the same
        // answer as when no phone is found.
        offerPhones({}, std::move(send), globalAt);
        return;
    }
    // The phone service answers later: the panel, which holds the keyboard
    // and the pointer while it is open, keeps answering meanwhile.
    env_.sharing->phones([this, send = std::move(send), globalAt,
                          alive = std::weak_ptr<int>(alive_)](std::vector<platform::PhoneDevice> phones) mutable {
        // Checked before any member is touched, as the panel may have been closed while the
        // service was answering. The lambda is mutable so that `send` can be moved out of it.
        if (alive.lock())
            offerPhones(phones, std::move(send), globalAt);
    });
}

void ClipboardHistoryView::offerPhones(const std::vector<platform::PhoneDevice>& phones,
                                       std::function<bool(const std::string& deviceId)> send, const QPoint& globalAt)
{
    // A note from an earlier send goes away first, so that one seen afterwards belongs to this
    // attempt.
    notice_->setVisible(false);
    vantrel::design::choosePhone(phones,
                                 {[send = std::move(send)](const std::string& id) { send(id); },
                                  [this] {
                                      notice_->setText(platform::toQString(clipboard_texts::noPhone));
                                      notice_->setVisible(true);
                                  },
                                  globalAt, this, QStringLiteral("phoneMenu")});
}

} // namespace tervalin::app
