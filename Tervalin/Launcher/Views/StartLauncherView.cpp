// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/Views/StartLauncherView.h"

#include "Tervalin/App/InProcessNotifications.h"
#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Launcher/LauncherModel.h"
#include "Tervalin/Launcher/LauncherPowerButtons.h"
#include "Tervalin/Launcher/Views/LauncherAppGrid.h"
#include "Tervalin/Launcher/Views/LauncherIcons.h"
#include "Tervalin/Launcher/Views/LauncherPowerButton.h"
#include "Tervalin/Launcher/Views/LauncherResultList.h"
#include "Tervalin/Launcher/Views/LauncherSearchHeader.h"
#include "Tervalin/Launcher/Views/LauncherShadow.h"
#include "Tervalin/Launcher/Views/LauncherTileDelegate.h"
#include "Tervalin/Taskbar/Views/TaskbarGlassBackground.h"

#include "Platform/UI/PlainText.h"
#include "Platform/UI/SymbolView.h"
#include "VantrelDesign/Appearance.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tervalin::app {

namespace {

// Builds the launcher panel's widgets once and afterwards refills them from the models. Text
// changes, arrow keys and changes of the catalogue, the found files or the configuration all end
// in refresh, which picks the start page or the results page, fills it and then scrolls the
// selected entry into view. Entries chosen by click or by Return go through the search object,
// while the power buttons hand their action directly to the performAction source. On the start
// page the keyboard selection is one index running through the pinned grid and on into the grid of
// all apps, so both grids must be filled before that index is turned into a tile.
QLabel* sectionTitle(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(launcherFont(14, QFont::DemiBold));
    label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,92%);"));
    return label;
}

// A plain button of the Recommended section: icon, name, nothing more.
class RecentButton final : public QPushButton {
public:
    RecentButton(const LauncherAppRecord& app, const QIcon& icon, QWidget* parent) : QPushButton(parent)
    {
        setText(QString::fromStdString(app.name));
        // The 24-point icon with its shadow around it: 2 points more on
        // each side, taken off the padding.
        QPixmap shadowed(28, 28);
        shadowed.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is copied into the icon, so the
            // drawing is complete by then.
            QPainter painter(&shadowed);
            paintLauncherIcon(painter, icon, QRectF(2, 2, 24, 24));
        }
        setIcon(QIcon(shadowed));
        setIconSize(QSize(28, 28));
        setFixedHeight(42);
        setFocusPolicy(Qt::NoFocus);
        setFont(launcherFont(12, QFont::Medium));
        setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 9px; color: white;"
                                     " background: rgba(255,255,255,8%); border: none; border-radius: 9px; }"));
    }
};

} // namespace

// The widgets are made before anything is observed, because refresh uses the header, the pages and
// the grids without null checks. The search and the drag are built from s_, not from the
// parameter, which has been moved from by then; this relies on s_ being declared first in the
// class.
StartLauncherView::StartLauncherView(StartLauncherViewSources sources, QWidget* parent)
    : QWidget(parent),
      s_(std::move(sources)),
      search_(s_.model, s_.launcher, {s_.performAction, s_.showSettings}),
      drag_(s_.launcher.items())
{
    setObjectName(QStringLiteral("StartLauncherView"));
    // The area outside the rounded shape that paintEvent draws stays transparent, which gives the
    // panel its round corners.
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = vantrel::design::paletteFor(vantrel::design::Appearance::dark);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    pages_ = new QStackedWidget;
    // The order matters: refresh selects the start page as index 0 and the results as index 1.
    pages_->addWidget(makeStartPage());
    pages_->addWidget(makeResultsPage());
    layout->addWidget(pages_, 1);
    layout->addWidget(makeFooter());

    // Clearing a field that is already empty emits no textChanged, so refresh is called here as
    // well. When text was left from the last showing, the clearing has already passed the empty
    // query on and refreshed once.
    shownObserver_ = s_.notificationCenter.addObserver(std::string(launcherShownNotification), [this] {
        search_.launcherShown();
        field_->clear();
        field_->setFocus(Qt::OtherFocusReason);
        refresh();
    });
    modelObservers_.push_back(s_.model.launcherApps.subscribe([this](const auto&) { refresh(); }));
    modelObservers_.push_back(s_.model.launcherFiles.subscribe([this](const auto&) { refresh(); }));
    modelObservers_.push_back(s_.model.config.subscribeToChanges(
        [this](const vantrel::core::VantrelConfig& before, const vantrel::core::VantrelConfig& next) {
            // A change of the file switch searches again with the current text.
            if (next.launcher.searchFiles != before.launcher.searchFiles)
                s_.launcher.fileSearch().searchLauncherFiles(search_.query());
            // Runs for every configuration change, since the start page reads the switch for the
            // Recommended section from there.
            refresh();
        }));
    refresh();
}

// Does the same as hideEvent, for a view that is destroyed without having been hidden first.
StartLauncherView::~StartLauncherView() { s_.launcher.fileSearch().clearLauncherFileSearch(); }

QWidget* StartLauncherView::makeHeader()
{
    header_ = new LauncherSearchHeader;
    header_->setObjectName(QStringLiteral("LauncherSearchCapsule"));
    auto* row = new QHBoxLayout(header_);
    using H = LauncherSearchHeader;
    row->setContentsMargins(H::sideMargin + 16, H::topMargin, H::sideMargin + 16, H::bottomMargin);
    row->setSpacing(10);
    magnifier_ = new platform::SymbolView(QStringLiteral("magnifyingglass"), 15, launcherWhite(0.55));
    header_->onFocusProgress = [this](double progress) {
        // From white at 55 % to the accent colour as the focus comes.
        const QColor from = launcherWhite(0.55);
        const QColor to = launcherAccent();
        // Linear in each channel: progress 0 gives the first value and 1 the second. An alpha
        // going from 0.55 to 1 would be 0.775 halfway.
        const auto mix = [progress](float a, float b) { return static_cast<float>(a + (b - a) * progress); };
        magnifier_->setColor(QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                                              mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF())));
    };
    row->addWidget(magnifier_);
    field_ = new QLineEdit;
    field_->setObjectName(QStringLiteral("LauncherSearchField"));
    field_->setPlaceholderText(QStringLiteral("Search for apps, settings, and files"));
    field_->setFrame(false);
    field_->setFont(launcherFont(15, QFont::Normal));
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; border: none; }"));
    // The filter sees the keys before the field does, so the arrows move the selection and not the
    // text cursor.
    field_->installEventFilter(this);
    row->addWidget(field_, 1);
    clear_ = new QToolButton;
    clear_->setObjectName(QStringLiteral("LauncherClearButton"));
    clear_->setAutoRaise(true);
    // A click on the button must not take the focus from the field, or typing would stop working
    // after it.
    clear_->setFocusPolicy(Qt::NoFocus);
    clear_->setFixedSize(20, 20);
    clear_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    auto* clearSymbol = new platform::SymbolView(QStringLiteral("xmark.circle.fill"), 15, launcherWhite(0.40), clear_);
    // The symbol covers the whole button and would otherwise receive the clicks meant for it.
    clearSymbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    clearSymbol->setGeometry(0, 0, 20, 20);
    connect(clear_, &QToolButton::clicked, this, [this] { field_->clear(); });
    row->addWidget(clear_);
    header_->setClearButton(clear_);
    // The query has to be set before refresh, which reads it to choose the page. The clear button
    // and the clearing at each showing arrive here too, as long as there was text to remove.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        search_.setQuery(text.toStdString());
        refresh();
    });
    return header_;
}

QWidget* StartLauncherView::makeStartPage()
{
    startScroll_ = new QScrollArea;
    // The page takes the width of the scroll area, so only its height can need scrolling; the
    // horizontal bar is switched off for the same reason.
    startScroll_->setWidgetResizable(true);
    startScroll_->setFrameShape(QFrame::NoFrame);
    startScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    startScroll_->setFocusPolicy(Qt::NoFocus);
    startScroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(32, 24, 32, 28);
    column->setSpacing(12);

    column->addWidget(sectionTitle(QStringLiteral("Pinned")));
    // This card and the pinned grid take turns in the same place: refreshStartPage shows exactly
    // one of them, depending on whether there are pins.
    emptyPins_ = new QWidget;
    emptyPins_->setObjectName(QStringLiteral("LauncherEmptyPins"));
    emptyPins_->setStyleSheet(QStringLiteral("#LauncherEmptyPins { background: rgba(255,255,255,6%);"
                                             " border: 1px solid rgba(255,255,255,8%); border-radius: 12px; }"));
    auto* card = new QVBoxLayout(emptyPins_);
    card->setContentsMargins(0, 20, 0, 20);
    card->setSpacing(8);
    card->addWidget(new platform::SymbolView(QStringLiteral("pin"), 18, launcherAccent()), 0, Qt::AlignHCenter);
    auto* cardTitle = new QLabel(QStringLiteral("No pinned apps yet"));
    cardTitle->setFont(launcherFont(13, QFont::DemiBold));
    card->addWidget(cardTitle, 0, Qt::AlignHCenter);
    auto* cardHint = new QLabel(QStringLiteral("Right-click any app below to pin it here."));
    cardHint->setFont(launcherFont(11, QFont::Normal));
    cardHint->setStyleSheet(QStringLiteral("color: rgba(255,255,255,55%);"));
    cardHint->setAlignment(Qt::AlignCenter);
    card->addWidget(cardHint, 0, Qt::AlignHCenter);
    column->addWidget(emptyPins_);
    // Only the pinned grid is given the drag object; the grid of all apps gets null in its place.
    // The pointer refers to a member of this view.
    pinnedGrid_ = new LauncherAppGrid(s_.icons, &drag_);
    pinnedGrid_->setObjectName(QStringLiteral("LauncherPinnedGrid"));
    column->addWidget(pinnedGrid_);
    column->addSpacing(14);

    recommendedSection_ = new QWidget;
    auto* recommended = new QVBoxLayout(recommendedSection_);
    recommended->setContentsMargins(0, 0, 0, 14);
    recommended->setSpacing(12);
    recommended->addWidget(sectionTitle(QStringLiteral("Recommended")));
    recommendedGrid_ = new QGridLayout;
    recommendedGrid_->setHorizontalSpacing(10);
    recommendedGrid_->setVerticalSpacing(10);
    recommended->addLayout(recommendedGrid_);
    column->addWidget(recommendedSection_);

    column->addWidget(sectionTitle(QStringLiteral("All apps")));
    // Stands in for the grid of all apps while the catalogue is empty.
    indexing_ = new QLabel(QStringLiteral("Indexing apps..."));
    indexing_->setFont(launcherFont(11, QFont::Medium));
    indexing_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,55%);"));
    indexing_->setAlignment(Qt::AlignCenter);
    indexing_->setMinimumHeight(90);
    column->addWidget(indexing_);
    appsGrid_ = new LauncherAppGrid(s_.icons, nullptr);
    appsGrid_->setObjectName(QStringLiteral("LauncherAppsGrid"));
    column->addWidget(appsGrid_);
    column->addStretch(1);

    // Tiles in both grids take the same path as a search result, so opening an app is handled in
    // one place, the search object.
    const auto open = [this](const LauncherAppRecord& app) { search_.activate({app}); };
    const auto menu = [this](const LauncherAppRecord& app, QPoint at) { showPinMenu(app, at); };
    for (LauncherAppGrid* grid : {pinnedGrid_, appsGrid_}) {
        grid->onActivate = open;
        grid->onContextMenu = menu;
    }
    startScroll_->setWidget(page);
    return startScroll_;
}

// The list and the "No matches" label are both in the column, and refreshResults shows one of the
// two. The title above them stays in either case.
QWidget* StartLauncherView::makeResultsPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(32, 24, 32, 28);
    column->setSpacing(10);
    column->addWidget(sectionTitle(QStringLiteral("Best match")));
    results_ = new LauncherResultList(s_.icons);
    results_->setObjectName(QStringLiteral("LauncherResults"));
    results_->onActivate = [this](const StartLauncherSearchItem& item) { search_.activate(item); };
    results_->onContextMenu = [this](const LauncherAppRecord& app, QPoint at) { showPinMenu(app, at); };
    column->addWidget(results_, 1);
    noMatches_ = new QLabel(QStringLiteral("No matches"));
    noMatches_->setFont(launcherFont(13, QFont::Normal));
    noMatches_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,55%);"));
    noMatches_->setAlignment(Qt::AlignCenter);
    noMatches_->setMinimumHeight(180);
    column->addWidget(noMatches_);
    column->addStretch(0);
    return page;
}

QWidget* StartLauncherView::makeFooter()
{
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("LauncherFooter"));
    footer->setFixedHeight(64);
    footer->setStyleSheet(QStringLiteral("#LauncherFooter { background: rgba(0,0,0,22%);"
                                         " border-top: 1px solid rgba(255,255,255,8%); }"));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(28, 0, 28, 0);
    row->setSpacing(12);
    auto* avatar = new QLabel;
    avatar->setFixedSize(32, 32);
    // A radius of 16 on a 32-point square makes a full circle.
    avatar->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 rgba(59,112,247,100%),"
                                         " stop:1 rgba(59,112,247,50%)); border-radius: 16px;"));
    auto* person = new platform::SymbolView(QStringLiteral("person.fill"), 14, Qt::white, avatar);
    person->setGeometry(0, 0, 32, 32);
    row->addWidget(avatar);
    auto* name = new QLabel;
    platform::showPlainText(*name);
    name->setText(QString::fromStdString(s_.userName));
    name->setObjectName(QStringLiteral("LauncherUserName"));
    name->setFont(launcherFont(13, QFont::DemiBold));
    row->addWidget(name);
    row->addStretch(1);
    for (const LauncherPowerButtonLook& look : launcherPowerButtons) {
        auto* button = new LauncherPowerButton(look, this);
        // The action is copied into the handler, which outlives this loop. The inner function may
        // be run or dropped by the gate, so nothing else should be done here on the assumption
        // that the power action took place.
        connect(button, &QAbstractButton::clicked, this, [this, action = look.action] {
            s_.performAction([&power = s_.launcher.power(), action] { power.performLauncherPowerAction(action); });
        });
        powerButtons_.push_back(button);
        row->addWidget(button);
    }
    return footer;
}

// The menu lives on the stack: exec blocks in an event loop of its own until the menu closes, and
// a chosen entry fires during that time. What the entry will do is settled when the menu opens,
// from the models as they are at that moment.
void StartLauncherView::showPinMenu(const LauncherAppRecord& app, QPoint globalPosition)
{
    StartLauncherPinAction pin = startLauncherPinAction(s_.model, s_.launcher.items(), app);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("LauncherPinMenu"));
    QAction* action = menu.addAction(QString::fromStdString(pin.title));
    // The symbol's name becomes the action's object name, not an icon.
    action->setObjectName(QString::fromStdString(pin.symbolName));
    connect(action, &QAction::triggered, this, [perform = std::move(pin.perform)] { perform(); });
    menu.exec(globalPosition);
}

// The selection is revealed last, because it is looked up in the rows that the fill has just set.
// The clear button and the page follow different tests: a text of three spaces shows the button
// but stays on the start page.
void StartLauncherView::refresh()
{
    const bool searching = search_.isSearching();
    header_->setClearShown(!search_.query().empty());
    pages_->setCurrentIndex(searching ? 1 : 0);
    if (searching)
        refreshResults();
    else
        refreshStartPage();
    revealSelection();
}

void StartLauncherView::refreshStartPage()
{
    std::vector<LauncherAppRecord> pinned = s_.launcher.items().pinnedLauncherApps();
    // Count and emptiness are read before the records are moved into the grid's model; afterwards
    // the vector can no longer be relied on.
    const int pinCount = static_cast<int>(pinned.size());
    emptyPins_->setVisible(pinned.empty());
    pinnedGrid_->setVisible(!pinned.empty());
    pinnedGrid_->appModel().setRecords(std::move(pinned));
    const std::vector<LauncherAppRecord>& apps = s_.model.launcherApps.get();
    indexing_->setVisible(apps.empty());
    appsGrid_->setVisible(!apps.empty());
    appsGrid_->appModel().setRecords(apps);
    // Without an active keyboard selection both grids get no value, so index 0 is not marked as if
    // it had been chosen.
    const std::optional<int> selected =
        search_.keyboardSelectionActive() ? std::optional<int>(search_.selectedIndex()) : std::nullopt;
    // The first argument is the position of the grid's first tile in the shared index: 0 for the
    // pins, and the number of pins for all apps.
    pinnedGrid_->appModel().setSelection(0, selected);
    appsGrid_->appModel().setSelection(pinCount, selected);

    // With the switch off the list is empty, which both hides the section and removes its old
    // buttons below.
    const std::vector<LauncherAppRecord> recents =
        s_.model.config.get().launcher.showRecents ? search_.recommendedApps() : std::vector<LauncherAppRecord>{};
    std::vector<std::string> ids;
    for (const LauncherAppRecord& app : recents)
        ids.push_back(app.id);
    recommendedSection_->setVisible(!recents.empty());
    // The buttons are made anew only when the ids or their order change. Refresh also runs on each
    // arrow key, and most of those calls leave this section as it is.
    if (ids != recommendedIDs_) {
        recommendedIDs_ = ids;
        // takeAt hands over the layout item but not its widget, so both are deleted, the widget
        // first because it is reached through the item. The loop ends when takeAt returns null on
        // the empty layout.
        while (QLayoutItem* item = recommendedGrid_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (std::size_t index = 0; index < recents.size(); ++index) {
            auto* button = new RecentButton(recents[index], s_.icons.app(recents[index]), recommendedSection_);
            // The record is captured by value, since the list it comes from is gone when this
            // method returns.
            connect(button, &QPushButton::clicked, this,
                    [this, app = recents[index]] { search_.activate({app}); });
            // Three buttons to a row: index 4 lands in row 1, column 1.
            recommendedGrid_->addWidget(button, static_cast<int>(index / 3), static_cast<int>(index % 3));
        }
    }
}

void StartLauncherView::refreshResults()
{
    std::vector<StartLauncherSearchItem> items = search_.searchResults();
    // Both emptiness checks come before the move, which leaves the vector unusable for them. The
    // selected row is set after the items, so that it refers to the new list.
    noMatches_->setVisible(items.empty());
    results_->setVisible(!items.empty());
    results_->resultModel().setItems(std::move(items));
    results_->resultModel().setSelectedRow(search_.selectedIndex());
}

void StartLauncherView::revealSelection()
{
    if (search_.isSearching()) {
        // With no results there is no such row; the index is then invalid and nothing scrolls.
        const QModelIndex row = results_->resultModel().index(search_.selectedIndex());
        if (row.isValid())
            results_->scrollTo(row);
        return;
    }
    if (!search_.keyboardSelectionActive())
        return;
    // Taken from the grid's model, so it matches the tiles now on display and not a newer list of
    // pins.
    const int pins = pinnedGrid_->appModel().rowCount();
    const int position = search_.selectedIndex();
    // With 5 pins, position 3 is the fourth pinned tile, while position 7 is tile 2 in the grid of
    // all apps.
    LauncherAppGrid* grid = position < pins ? pinnedGrid_ : appsGrid_;
    const QModelIndex tile = grid->appModel().index(position < pins ? position : position - pins);
    if (!tile.isValid())
        return;
    // The rectangle is relative to the grid's viewport, but ensureVisible expects coordinates of
    // the scrolled page, hence the mapping.
    const QRect area = grid->visualRect(tile);
    const QPoint centre = grid->viewport()->mapTo(startScroll_->widget(), area.center());
    // The margins are counted from the tile's centre, so half its size brings the whole tile into
    // view, with 12 points to spare above and below. A tile 90 high gets a margin of 57.
    startScroll_->ensureVisible(centre.x(), centre.y(), area.width() / 2, area.height() / 2 + 12);
}

// Returning true swallows the event and false lets the field have it. Ordinary typing takes the
// default branch and reaches the field, which reports it back through textChanged.
bool StartLauncherView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != field_)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        // The field stays its window's focus while the panel is away: only
        // a move of the focus inside the panel changes the capsule's look.
        header_->setFocused(field_->window()->focusWidget() == field_);
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Returns true so that each arrow case both moves the selection and keeps the key from the
    // field. The refresh is needed to mark the new entry and scroll to it.
    const auto move = [this](LauncherMoveDirection direction) {
        search_.moveSelection(direction);
        refresh();
        return true;
    };
    switch (key->key()) {
    case Qt::Key_Up: return move(LauncherMoveDirection::up);
    case Qt::Key_Down: return move(LauncherMoveDirection::down);
    case Qt::Key_Left: return move(LauncherMoveDirection::left);
    case Qt::Key_Right: return move(LauncherMoveDirection::right);
    case Qt::Key_Return:
    case Qt::Key_Enter: search_.activateSelection(); return true;
    case Qt::Key_Escape:
        // The callback may be empty, and calling an empty std::function throws. Escape is
        // swallowed either way.
        if (s_.dismiss)
            s_.dismiss();
        return true;
    // The launcher has no other navigation key.
    case Qt::Key_Tab:
    // Swallowed so that the focus cannot leave the field, where all the keys above are handled.
    case Qt::Key_Backtab: return true;
    default: return QWidget::eventFilter(watched, event);
    }
}

// Prepares the search, the focus and the contents whenever the widget becomes visible, apart from
// the shown notification. The text is not emptied here; the notification's handler does that.
void StartLauncherView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    search_.appeared();
    field_->setFocus(Qt::OtherFocusReason);
    refresh();
}

void StartLauncherView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Nothing found is kept while the launcher is away; the next showing
    // searches again with its own text.
    s_.launcher.fileSearch().clearLauncherFileSearch();
}

void StartLauncherView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset centres the 1-point edge line on the outermost row of points: a line at
    // 0.5 covers 0 to 1, where one at 0 would lose its outer half.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(bounds, 16, 16);
    painter.setClipPath(shape);
    // The taskbar settings are read at each paint, so the glass uses their current values without
    // a copy kept here.
    paintTaskbarGlass(painter, rect(), s_.model.config.get().taskbar, vantrel::design::Appearance::dark);
    QLinearGradient edge(bounds.topLeft(), bounds.bottomLeft());
    edge.setColorAt(0, launcherWhite(0.18));
    edge.setColorAt(1, launcherWhite(0.04));
    // Clipping ends before the edge is stroked, because the clip follows the middle of that line
    // and would cut away its outer half.
    painter.setClipping(false);
    painter.strokePath(shape, QPen(QBrush(edge), 1));
}

} // namespace tervalin::app
