// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/TaskbarSettingsBlocks.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/TaskbarSettingsRules.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/PanelLabels.h"
#include "Tervalin/Settings/Views/SettingsColors.h"
#include "Tervalin/Settings/Views/SymbolIcon.h"
#include "Tervalin/Settings/Views/TaskbarLiveWindowModel.h"
#include "Tervalin/Settings/Views/TaskbarLiveWindowView.h"
#include "Tervalin/Taskbar/TaskbarModel.h"

#include "Platform/UI/SymbolView.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>

namespace tervalin::settings {

using vantrel::core::VantrelConfig;
using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;

namespace {

// Builds the two blocks that close a taskbar page: the pinned applications and the live window
// list. Each draws itself once in its constructor, then subscribes and redraws when something it
// shows has changed. The buttons do not touch the rows: unpinning stores a changed configuration,
// and the block redraws when that change comes back through its subscription. Both reach the
// settings model and the taskbar's model through references in the row context, so those models
// have to outlive the blocks.
DesignLabel* blockHeading(const QString& text)
{
    DesignLabel* label = panelHeading(text);
    label->setObjectName(QStringLiteral("blockHeading"));
    return label;
}

// Collects the widgets in layout order. Spacers and nested layouts have no widget, so widget()
// returns null for them and they are left out.
std::vector<QWidget*> widgetsOf(const QVBoxLayout& items)
{
    std::vector<QWidget*> widgets;
    for (int index = 0; index < items.count(); ++index) {
        if (QWidget* widget = items.itemAt(index)->widget())
            widgets.push_back(widget);
    }
    return widgets;
}

// Builds one row without a parent; it gets one when rebuild adds it to the block's layout. The
// object names matter: rows() finds the rows by "pinnedAppRow".
QWidget* pinnedRow(TaskbarRowContext context, const std::string& bundleID)
{
    auto* row = new RoundedFill(8, RoundedFill::regularMaterial);
    row->setObjectName(QStringLiteral("pinnedAppRow"));
    row->setProperty("bundleID", QString::fromStdString(bundleID));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 10, 10, 10);
    line->setSpacing(10);
    auto* pin = new platform::SymbolView(QStringLiteral("pin.fill"), 14, settingsColors().brandAccent);
    pin->setFixedWidth(22);
    line->addWidget(pin);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* name = new DesignLabel(QString::fromStdString(context.taskbar.windowList().appDisplayName(bundleID)),
                                 FontToken{13, FontWeight::medium}, DesignColor::semantic(SemanticStyle::primary));
    // Application names are shown as they are; without this a name that looks like markup could be
    // drawn as rich text.
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("pinnedAppName"));
    auto* identifier = new DesignLabel(QString::fromStdString(bundleID), FontToken{11},
                                       DesignColor::semantic(SemanticStyle::secondary));
    identifier->setTextFormat(Qt::PlainText);
    identifier->setObjectName(QStringLiteral("pinnedAppID"));
    names->addWidget(name);
    names->addWidget(identifier);
    line->addLayout(names, 1);
    line->addStretch(1);
    auto* open = borderlessSymbolButton(QStringLiteral("play.fill"));
    open->setObjectName(QStringLiteral("pinnedAppOpen"));
    // The capture refers to the taskbar's model itself, not to the local context, which is gone by
    // the time of a click. The bundle ID is copied for the same reason.
    QObject::connect(open, &QToolButton::clicked, open, [&taskbar = context.taskbar, bundleID] {
        taskbar.actions().clickTaskbarPinned(bundleID);
    });
    line->addWidget(open);
    auto* unpin = borderlessSymbolButton(QStringLiteral("xmark"));
    unpin->setObjectName(QStringLiteral("pinnedAppUnpin"));
    QObject::connect(unpin, &QToolButton::clicked, unpin, [&model = context.model, bundleID] {
        // Changes a copy of the whole configuration and hands it back in one piece, so the other
        // settings stay as they were.
        VantrelConfig changed = model.config.get();
        changed.taskbar.pinned = removingPin(std::move(changed.taskbar.pinned), bundleID);
        model.updateConfig(std::move(changed));
    });
    line->addWidget(unpin);
    return row;
}

} // namespace

TaskbarPinnedAppsBlock::TaskbarPinnedAppsBlock(TaskbarRowContext context, QString emptyText, QWidget* parent)
    : QWidget(parent), context_(context), emptyText_(std::move(emptyText)),
      addButton_(symbolButton(QStringLiteral("Add App"), QStringLiteral("plus"))), items_(new QVBoxLayout)
{
    setObjectName(QStringLiteral("TaskbarPinnedAppsBlock"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* headingLine = new QHBoxLayout;
    headingLine->addWidget(blockHeading(QStringLiteral("Pinned Apps")));
    headingLine->addStretch(1);
    addButton_->setObjectName(QStringLiteral("pinnedAppsAdd"));
    // No row is added here. One appears once the stored pins change and the subscription below
    // sees it.
    connect(addButton_, &QPushButton::clicked, this, [this] { context_.taskbar.actions().chooseAppToPin(); });
    headingLine->addWidget(addButton_);
    column->addLayout(headingLine);
    items_->setContentsMargins(0, 0, 0, 0);
    items_->setSpacing(10);
    column->addLayout(items_);

    // Comes before the subscription, so shownPins_ already holds what is drawn when the first
    // change is compared with it.
    rebuild(context_.model.config.get().taskbar.pinned);
    configObserver_ = context_.model.config.subscribe([this](const VantrelConfig& next) {
        // Other configuration changes leave the rows in place. The order of the pins counts: going
        // from {a, b} to {b, a} redraws.
        if (next.taskbar.pinned != shownPins_)
            rebuild(next.taskbar.pinned);
    });
}

// Empties the layout and draws it again from the given pins, remembering them in shownPins_. With
// no pins, the empty text takes the place of the rows in the same layout, which is why rows() and
// emptyLabel() tell the widgets apart by object name.
void TaskbarPinnedAppsBlock::rebuild(const std::vector<std::string>& pinned)
{
    clearLayout(*items_);
    shownPins_ = pinned;
    if (pinned.empty()) {
        auto* empty = new DesignLabel(emptyText_, FontToken{11}, DesignColor::semantic(SemanticStyle::secondary));
        empty->setObjectName(QStringLiteral("pinnedAppsEmpty"));
        empty->setWordWrap(true);
        items_->addWidget(empty);
        return;
    }
    for (const std::string& bundleID : pinned)
        items_->addWidget(pinnedRow(context_, bundleID));
}

// While nothing is pinned the layout still holds the empty text, so filtering by name is what
// makes the result empty then.
std::vector<QWidget*> TaskbarPinnedAppsBlock::rows() const
{
    std::vector<QWidget*> rows = widgetsOf(*items_);
    std::erase_if(rows, [](QWidget* widget) { return widget->objectName() != QStringLiteral("pinnedAppRow"); });
    return rows;
}

QWidget* TaskbarPinnedAppsBlock::emptyLabel() const
{
    for (QWidget* widget : widgetsOf(*items_)) {
        if (widget->objectName() == QStringLiteral("pinnedAppsEmpty"))
            return widget;
    }
    return nullptr;
}

// The view is built on *model_, which works because model_ is declared before view_ and so is
// initialized first. The model is a child of this widget; the view gets its parent when it is
// added to the column.
TaskbarLiveWindowList::TaskbarLiveWindowList(TaskbarRowContext context, QWidget* parent)
    : QWidget(parent), context_(context), model_(new TaskbarLiveWindowModel(this)),
      view_(new TaskbarLiveWindowView(context, *model_))
{
    setObjectName(QStringLiteral("TaskbarLiveWindowList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(blockHeading(QStringLiteral("Live Window List")));
    column->addWidget(view_);

    rebuild();
    // The rows read the grouping, the labels and the pins.
    configObserver_ = context_.model.config.subscribe([this, shown = context_.model.config.get().taskbar](
                                                          const VantrelConfig& next) mutable {
        // The lambda keeps the last taskbar settings it acted on in shown, hence mutable. A change
        // to clickBehavior alone returns here, and shown may stay behind in that field since it is
        // not compared.
        if (next.taskbar.groupWindows == shown.groupWindows && next.taskbar.showLabels == shown.showLabels
            && next.taskbar.pinned == shown.pinned)
            return;
        shown = next.taskbar;
        rebuild();
    });
    // Each report of the windows rebuilds the rows, with no comparison; the list passed in is
    // ignored because rebuild reads what it needs itself.
    windowsObserver_ = context_.model.currentWindows.subscribe(
        [this](const std::vector<vantrel::core::VantrelWindowRecord>&) { rebuild(); });
}

// Reads the current state afresh, so it can be called at any time. With grouping on, the rows come
// from the taskbar's window groups; with it off, from the settings model's current windows.
void TaskbarLiveWindowList::rebuild()
{
    const vantrel::core::TaskbarConfig taskbar = context_.model.config.get().taskbar;
    model_->setRows(taskbar.groupWindows ? groupedLiveRows(context_.taskbar.windowList().taskbarWindowGroups())
                                         : windowLiveRows(context_.model.currentWindows.get()),
                    taskbar.showLabels);
}

} // namespace tervalin::settings
