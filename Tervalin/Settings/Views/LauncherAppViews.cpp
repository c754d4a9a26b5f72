// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/LauncherAppViews.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/LauncherPanelApps.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/PanelLabels.h"
#include "Tervalin/Settings/Views/SymbolIcon.h"

#include "Platform/UI/QtText.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tervalin::settings {

using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;

namespace {

// Presents launcher applications as tiles in a titled strip or as wide rows, and carries out what
// their clicks ask for. Tiles and rows hold copies of their record and of the LauncherAppActions,
// whose model and apps members stay references to shared objects. Opening goes to apps.open and
// pinning to togglePin, which looks up the pinned state at the moment of the click. The widgets do
// not redraw themselves after a change; their owner has to build new ones.
RoundedFill* materialCard(QWidget* parent = nullptr)
{
    return new RoundedFill(8, RoundedFill::regularMaterial, parent);
}

QLabel* iconLabel(const QIcon& icon, int size)
{
    auto* label = new QLabel;
    label->setFixedSize(size, size);
    label->setPixmap(icon.pixmap(size, size));
    // An icon may supply a pixmap smaller than asked for, and this stretches it over the fixed
    // square. An empty icon leaves the square blank but keeps its space.
    label->setScaledContents(true);
    return label;
}

} // namespace

bool LauncherAppActions::isPinned(const app::LauncherAppRecord& app) const
{
    // The qualifier is needed: inside this method the plain name finds the member, which hides the
    // free function.
    return settings::isPinned(model.config.get().launcher, app.id);
}

void LauncherAppActions::togglePin(const app::LauncherAppRecord& app) const
{
    // The present configuration decides, not the symbol on the button. If a row drawn as pinned
    // has been unpinned elsewhere since, a click on it pins the application again.
    if (!isPinned(app)) {
        apps.pin(app);
        return;
    }
    // The pin is taken out of a copy of the whole configuration, which is then handed to the model
    // to become the current one.
    vantrel::core::VantrelConfig changed = model.config.get();
    unpin(changed.launcher, app.id);
    model.updateConfig(std::move(changed));
}

LauncherAppStrip::LauncherAppStrip(const QString& title, const std::vector<app::LauncherAppRecord>& apps,
                                   const LauncherAppActions& actions, QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // An empty strip stays in its owner's layout as a hidden widget, which takes no room. It
    // returns before the heading is made.
    if (apps.empty()) {
        hide();
        return;
    }
    column->addWidget(panelHeading(title));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    // Nine applications give tiles for indexes 0 to 5 and the last three are left out; two give
    // two tiles.
    for (std::size_t index = 0; index < apps.size() && index < maximumTiles; ++index)
        tiles->addWidget(new LauncherAppTile(apps[index], actions));
    // Takes up the spare width, so that a few tiles stay together at the leading edge.
    tiles->addStretch(1);
    column->addLayout(tiles);
}

LauncherAppTile::LauncherAppTile(app::LauncherAppRecord app, const LauncherAppActions& actions, QWidget* parent)
    : QWidget(parent), app_(std::move(app)), actions_(actions)
{
    setObjectName(QStringLiteral("launcherAppTile"));
    setAccessibleName(platform::toQString(app_.name));
    // Of the 82 pixels in height, the margins take 18, the icon 34 and the spacing 7, which leaves
    // 23 for the name.
    setFixedSize(104, 82);
    setCursor(Qt::PointingHandCursor);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = materialCard(this);
    // The card covers the tile, so mouse events pass through it and its labels to the tile's own
    // handlers.
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(9, 9, 9, 9);
    column->setSpacing(7);
    // The icon function may be unset, and calling an empty std::function would throw.
    column->addWidget(iconLabel(actions_.icon ? actions_.icon(app_) : QIcon(), 34), 0, Qt::AlignHCenter);
    auto* name = new DesignLabel(platform::toQString(app_.name), FontToken{11, FontWeight::medium},
                                 DesignColor::semantic(SemanticStyle::primary));
    // A name that contains markup is shown as written instead of being read as rich text.
    name->setTextFormat(Qt::PlainText);
    name->setAlignment(Qt::AlignHCenter);
    name->setFixedWidth(82);
    column->addWidget(name, 0, Qt::AlignHCenter);
}

QMenu* LauncherAppTile::makeMenu()
{
    auto* menu = new QMenu(this);
    const bool pinned = actions_.isPinned(app_);
    QAction* action = menu->addAction(pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin"));
    action->setIcon(symbolIcon(pinned ? QStringLiteral("pin.slash") : QStringLiteral("pin"), *this));
    // Toggling can change the configuration and make the panel replace this tile, so the action
    // works on its own copies rather than on the tile's members.
    connect(action, &QAction::triggered, this, [actions = actions_, app = app_] { actions.togglePin(app); });
    return menu;
}

void LauncherAppTile::open() { actions_.apps.open(app_); }

void LauncherAppTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt also delivers a release here when the pointer was dragged off after the press. Letting go
    // at x = 110 on a tile 104 wide opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
}

void LauncherAppTile::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu();
    // popup returns at once, so the menu has to delete itself when it closes; otherwise each right
    // click would leave one more child on the tile.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// The app parameter is moved from, so everything after it reads app_. That includes detail_, which
// is declared after app_ and takes the bundle identifier if there is one, else the URL.
LauncherAppRow::LauncherAppRow(app::LauncherAppRecord app, bool pinned, const LauncherAppActions& actions,
                               QWidget* parent)
    : QWidget(parent)
    , app_(std::move(app))
    , detail_(app_.bundleID ? platform::toQString(*app_.bundleID) : QString::fromStdString(app_.url.string()))
{
    setObjectName(QStringLiteral("launcherAppRow"));
    setAccessibleName(platform::toQString(app_.name));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = materialCard(this);
    outer->addWidget(card);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(11);
    row->addWidget(iconLabel(actions.icon ? actions.icon(app_) : QIcon(), 30));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new DesignLabel(platform::toQString(app_.name), FontToken{13, FontWeight::medium},
                                 DesignColor::semantic(SemanticStyle::primary));
    name->setTextFormat(Qt::PlainText);
    texts->addWidget(name);
    auto* detail = new DesignLabel(detail_, FontToken{11}, DesignColor::semantic(SemanticStyle::secondary));
    detail->setTextFormat(Qt::PlainText);
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    // `pinned` settles only the symbol and the accessible name; the click handler asks togglePin,
    // which checks the configuration again.
    pin_ = borderlessSymbolButton(pinned ? QStringLiteral("pin.slash") : QStringLiteral("pin"));
    pin_->setAccessibleName((pinned ? QStringLiteral("Unpin ") : QStringLiteral("Pin ")) + platform::toQString(app_.name));
    open_ = borderlessSymbolButton(QStringLiteral("arrow.up.right.square"));
    open_->setAccessibleName(QStringLiteral("Open ") + platform::toQString(app_.name));
    row->addWidget(pin_);
    row->addWidget(open_);
    connect(pin_, &QToolButton::clicked, this, [actions, app = app_] { actions.togglePin(app); });
    connect(open_, &QToolButton::clicked, this, [actions, app = app_] { actions.apps.open(app); });
}

QString LauncherAppRow::detailText() const { return detail_; }

} // namespace tervalin::settings
