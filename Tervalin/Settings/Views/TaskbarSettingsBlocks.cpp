#include "Tervalin/Settings/Views/TaskbarSettingsBlocks.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/TaskbarSettingsRules.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/SettingsColors.h"
#include "Tervalin/Settings/Views/SymbolIcon.h"
#include "Tervalin/Taskbar/TaskbarModel.h"

#include "Platform/UI/SymbolView.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <unordered_map>

namespace tervalin::settings {

using vantrel::core::VantrelConfig;
using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;

namespace {

DesignLabel* heading(const QString& text)
{
    auto* label = new DesignLabel(text, FontToken{15, FontWeight::semibold}, DesignColor::semantic(SemanticStyle::primary));
    label->setObjectName(QStringLiteral("blockHeading"));
    return label;
}

// Rows go later, not at once: a row's own action (an unpin from its menu)
// publishes the change that rebuilds the list while the row is still busy.
void clear(QVBoxLayout& items)
{
    while (QLayoutItem* item = items.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

std::vector<QWidget*> widgetsOf(const QVBoxLayout& items)
{
    std::vector<QWidget*> widgets;
    for (int index = 0; index < items.count(); ++index) {
        if (QWidget* widget = items.itemAt(index)->widget())
            widgets.push_back(widget);
    }
    return widgets;
}

QToolButton* borderlessSymbolButton(const QString& symbol, const QString& name)
{
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setObjectName(name);
    button->setProperty("symbolName", symbol);
    button->setIcon(symbolIcon(symbol, *button));
    return button;
}

QWidget* pinnedRow(TaskbarRowContext context, const std::string& bundleID)
{
    auto* row = new RoundedFill(8, [](const QWidget& widget) {
        return vantrel::design::resolve(DesignColor::semantic(SemanticStyle::regularMaterial),
                                        vantrel::design::appearanceOf(widget));
    });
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
    auto* open = borderlessSymbolButton(QStringLiteral("play.fill"), QStringLiteral("pinnedAppOpen"));
    QObject::connect(open, &QToolButton::clicked, open, [&taskbar = context.taskbar, bundleID] {
        taskbar.actions().clickTaskbarPinned(bundleID);
    });
    line->addWidget(open);
    auto* unpin = borderlessSymbolButton(QStringLiteral("xmark"), QStringLiteral("pinnedAppUnpin"));
    QObject::connect(unpin, &QToolButton::clicked, unpin, [&model = context.model, bundleID] {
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
      addButton_(new QPushButton(QStringLiteral("Add App"))), items_(new QVBoxLayout)
{
    setObjectName(QStringLiteral("TaskbarPinnedAppsBlock"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* headingLine = new QHBoxLayout;
    headingLine->addWidget(heading(QStringLiteral("Pinned Apps")));
    headingLine->addStretch(1);
    addButton_->setObjectName(QStringLiteral("pinnedAppsAdd"));
    addButton_->setIcon(symbolIcon(QStringLiteral("plus"), *addButton_));
    connect(addButton_, &QPushButton::clicked, this, [this] { context_.taskbar.actions().chooseAppToPin(); });
    headingLine->addWidget(addButton_);
    column->addLayout(headingLine);
    items_->setContentsMargins(0, 0, 0, 0);
    items_->setSpacing(10);
    column->addLayout(items_);

    rebuild(context_.model.config.get().taskbar.pinned);
    configObserver_ = context_.model.config.subscribe([this](const VantrelConfig& next) {
        if (next.taskbar.pinned != shownPins_)
            rebuild(next.taskbar.pinned);
    });
}

void TaskbarPinnedAppsBlock::rebuild(const std::vector<std::string>& pinned)
{
    clear(*items_);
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

TaskbarLiveWindowList::TaskbarLiveWindowList(TaskbarRowContext context, QWidget* parent)
    : QWidget(parent), context_(context), column_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("TaskbarLiveWindowList"));
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(10);
    column_->addWidget(heading(QStringLiteral("Live Window List")));

    rebuild();
    // The rows read the grouping, the labels and the pins.
    configObserver_ = context_.model.config.subscribe([this, shown = context_.model.config.get().taskbar](
                                                          const VantrelConfig& next) mutable {
        if (next.taskbar.groupWindows == shown.groupWindows && next.taskbar.showLabels == shown.showLabels
            && next.taskbar.pinned == shown.pinned)
            return;
        shown = next.taskbar;
        scheduleRebuild();
    });
    windowsObserver_ = context_.model.currentWindows.subscribe(
        [this](const std::vector<vantrel::core::VantrelWindowRecord>&) { scheduleRebuild(); });
}

void TaskbarLiveWindowList::scheduleRebuild()
{
    if (rebuildPending_)
        return;
    rebuildPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            rebuildPending_ = false;
            rebuild();
        },
        Qt::QueuedConnection);
}

QWidget* TaskbarLiveWindowList::makeRow(const RowData& shows)
{
    if (const auto* group = std::get_if<app::TaskbarWindowGroup>(&shows))
        return new TaskbarSettingsGroupRow(context_, *group);
    return new TaskbarSettingsWindowRow(context_, std::get<vantrel::core::VantrelWindowRecord>(shows), false);
}

// The rows are made in a container that is not shown yet and replace the
// old ones in one step: made among shown widgets, each row would be shown
// and laid out on its own.
void TaskbarLiveWindowList::rebuildAll(std::vector<RowData> next, bool showLabels)
{
    auto* content = new QWidget;
    auto* items = new QVBoxLayout(content);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(10);
    std::vector<ShownRow> rows;
    rows.reserve(next.size());
    for (RowData& shows : next) {
        QWidget* row = makeRow(shows);
        items->addWidget(row);
        rows.push_back({std::move(shows), row});
    }
    if (content_) {
        delete column_->replaceWidget(content_, content);
        content_->hide();
        content_->deleteLater();
    } else {
        column_->addWidget(content);
    }
    content_ = content;
    items_ = items;
    shown_ = std::move(rows);
    shownLabels_ = showLabels;
}

// The window list is published again and again with most windows as they
// were: a row that would show the same keeps its widgets, and only the rows
// that changed are made.
void TaskbarLiveWindowList::rebuild()
{
    const vantrel::core::TaskbarConfig taskbar = context_.model.config.get().taskbar;
    std::vector<RowData> next;
    if (taskbar.groupWindows) {
        for (app::TaskbarWindowGroup& group : context_.taskbar.windowList().taskbarWindowGroups())
            next.emplace_back(std::move(group));
    } else {
        for (const vantrel::core::VantrelWindowRecord& window : context_.model.currentWindows.get())
            next.emplace_back(window);
    }
    if (!content_ || shownLabels_ != taskbar.showLabels) {
        rebuildAll(std::move(next), taskbar.showLabels);
        return;
    }

    const auto keyOf = [](const RowData& shows) {
        if (const auto* group = std::get_if<app::TaskbarWindowGroup>(&shows))
            return "group:" + group->id;
        return "window:" + std::to_string(std::get<vantrel::core::VantrelWindowRecord>(shows).windowID);
    };
    std::unordered_map<std::string, std::size_t> shownAt;
    shownAt.reserve(shown_.size());
    for (std::size_t index = 0; index < shown_.size(); ++index)
        shownAt.emplace(keyOf(shown_[index].data), index);
    std::vector<bool> kept(shown_.size(), false);
    std::vector<ShownRow> rows;
    rows.reserve(next.size());
    bool unchanged = next.size() == shown_.size();
    for (std::size_t index = 0; index < next.size(); ++index) {
        const auto found = shownAt.find(keyOf(next[index]));
        if (found != shownAt.end() && !kept[found->second] && shown_[found->second].data == next[index]) {
            kept[found->second] = true;
            rows.push_back({std::move(next[index]), shown_[found->second].widget});
            unchanged = unchanged && found->second == index;
        } else {
            rows.push_back({std::move(next[index]), nullptr});
            unchanged = false;
        }
    }
    if (unchanged) {
        shown_ = std::move(rows);
        return;
    }
    // Mostly new: made in full out of sight, which is cheaper than making
    // most rows among shown ones.
    const auto keptCount = static_cast<std::size_t>(std::count(kept.begin(), kept.end(), true));
    if (keptCount * 2 < rows.size()) {
        std::vector<RowData> fresh;
        fresh.reserve(rows.size());
        for (ShownRow& row : rows)
            fresh.push_back(std::move(row.data));
        rebuildAll(std::move(fresh), taskbar.showLabels);
        return;
    }
    const auto retire = [](QWidget* widget) {
        widget->hide();
        widget->deleteLater();
    };
    // The same rows in the same places but for some that changed: those are
    // swapped where they stand, and the layout keeps the rest.
    bool inPlace = rows.size() == shown_.size();
    for (std::size_t index = 0; inPlace && index < rows.size(); ++index)
        inPlace = rows[index].widget == nullptr || rows[index].widget == shown_[index].widget;
    if (inPlace) {
        for (std::size_t index = 0; index < rows.size(); ++index) {
            if (rows[index].widget != nullptr)
                continue;
            rows[index].widget = makeRow(rows[index].data);
            delete items_->replaceWidget(shown_[index].widget, rows[index].widget);
            retire(shown_[index].widget);
        }
        shown_ = std::move(rows);
        return;
    }
    // Else the layout is filled again in the new order; the kept rows only
    // move.
    while (QLayoutItem* item = items_->takeAt(0))
        delete item;
    for (std::size_t index = 0; index < shown_.size(); ++index) {
        if (!kept[index])
            retire(shown_[index].widget);
    }
    for (ShownRow& row : rows) {
        if (row.widget == nullptr)
            row.widget = makeRow(row.data);
        items_->addWidget(row.widget);
    }
    shown_ = std::move(rows);
}

std::vector<QWidget*> TaskbarLiveWindowList::rows() const { return widgetsOf(*items_); }

} // namespace tervalin::settings
