// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/Views/TrayMenuView.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Taskbar/Tray/TrayCalendar.h"
#include "Tervalin/Taskbar/Tray/Views/TrayCalendarCard.h"
#include "Tervalin/Taskbar/Tray/Views/TrayCard.h"
#include "Tervalin/Taskbar/Tray/Views/TrayQuickTogglesSection.h"
#include "Tervalin/Taskbar/Tray/Views/TraySoundSlider.h"

#include "Platform/Desktop/LocaleCalendar.h"
#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolView.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/ToggleSwitch.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

#include <cmath>
#include <map>

namespace tervalin::app {

using vantrel::core::VantrelConfig;
using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;
using vantrel::design::VantrelDesignToken;

namespace {

// Assembles the flyout's sections once and afterwards shows, hides and restyles them from the
// configuration. The constructor builds every part, including all the action buttons, then calls
// showConfig and subscribes it to later changes. showConfig turns the configuration into
// TrayFlyoutRows and applies them, which can change the layout. The resulting layout requests are
// gathered by event into one queued reportHeight, which tells the host when the height differs
// from the last one reported.
TrayCardStyle headerStyle(double outlineOpacity)
{
    return {10, DesignColor::semantic(SemanticStyle::primary, 0.06),
            DesignColor::fixedColor(VantrelDesignToken::Color::brandAccent, outlineOpacity), 0.8};
}

// A button of the action row: the symbol over the title, red when it is
// destructive, on a card that takes clicks on its whole area.
TrayCardButton* quickActionButton(const QString& symbol, const QString& title, bool isDestructive)
{
    auto* button = new TrayCardButton({10, DesignColor::semantic(SemanticStyle::primary, 0.05),
                                       DesignColor::semantic(SemanticStyle::secondary, 0.12), 0.8});
    // The card does not paint this text; the label below draws the title.
    button->setText(title);
    button->setToolTip(title);
    button->setAccessibleName(title);
    button->setFixedHeight(46);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const DesignColor color = isDestructive ? DesignColor::fixedColor(VantrelDesignToken::Color::danger)
                                            : DesignColor::semantic(SemanticStyle::primary, 0.85);
    auto* column = new QVBoxLayout(button);
    column->setContentsMargins(2, 4, 2, 4);
    column->setSpacing(4);
    column->addStretch(1);
    // The symbol is given a colour resolved at this moment, while the label takes the design
    // colour itself.
    column->addWidget(new platform::SymbolView(symbol, 15, vantrel::design::resolve(
                                                               color, vantrel::design::appearanceOf(*button))),
                      0, Qt::AlignHCenter);
    auto* label = new DesignLabel(title, FontToken{9.5, FontWeight::medium}, color);
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
    column->addStretch(1);
    // This comes after the symbol and the label are in the layout, because it reaches just the
    // children that already exist. Without it they could take the mouse presses meant for the
    // button.
    button->passClicksThrough();
    return button;
}

} // namespace

// The parameter actions is moved from at the start, so later initialisers and the body must read
// actions_, as the one of quickToggles_ does; this relies on actions_ being declared earlier. The
// calendar's function captures pointers to the scheduler and the locale calendar, not the
// environment struct, so it stays valid when the caller's struct is gone. The header's outline
// starts from a default configuration and is replaced by showConfig at the end.
TrayMenuView::TrayMenuView(const TrayEnvironment& environment, TrayFlyoutActions actions, double width,
                           QWidget* parent)
    : QWidget(parent), environment_(environment), actions_(std::move(actions)),
      header_(new TrayCard(headerStyle(TrayFlyoutRows::make({}, {}).headerOutlineOpacity))),
      state_(new DesignLabel({}, FontToken{11, FontWeight::regular}, DesignColor::semantic(SemanticStyle::secondary))),
      windowsModeSwitch_(new vantrel::design::ToggleSwitch(QString())),
      calendar_(new TrayCalendarCard([scheduler = &environment.scheduler, calendar = &environment.calendar] {
          return TrayCalendar(calendar->names(), TrayCalendar::localDate(scheduler->now()));
      })),
      soundSlider_(new TraySoundSlider(environment.audio, environment.scheduler)),
      quickToggles_(new TrayQuickTogglesSection(environment.model, environment.settingsPanes,
                                                actions_.captureScreenshot))
{
    setObjectName(QStringLiteral("TrayMenuView"));
    setFixedWidth(static_cast<int>(std::lround(width)));
    auto* column = new QVBoxLayout(this);
    const int padding = static_cast<int>(contentPadding);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(12);

    // Header card.
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(10, 10, 10, 10);
    headerRow->setSpacing(10);
    auto* icon = new QLabel;
    icon->setFixedSize(28, 28);
    if (!environment.applicationIcon.isNull()) {
        // The picture is scaled in device pixels and then tagged with the ratio, so it stays sharp
        // in its 28 by 28 place: at a ratio of 1.5 it is up to 42 pixels wide and high.
        const qreal ratio = devicePixelRatioF();
        QPixmap picture = QPixmap::fromImage(environment.applicationIcon.scaled(
            QSize(28, 28) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        picture.setDevicePixelRatio(ratio);
        icon->setPixmap(picture);
    }
    headerRow->addWidget(icon);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(new DesignLabel(QStringLiteral("Tervalin"), FontToken{14, FontWeight::semibold},
                                      DesignColor::semantic(SemanticStyle::primary)));
    titles->addWidget(state_);
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    windowsModeSwitch_->setAccessibleName(QStringLiteral("Windows Mode"));
    headerRow->addWidget(windowsModeSwitch_);
    column->addWidget(header_);
    // The switch hands the new value to the model; the view never writes
    // the configuration itself and shows what the model publishes.
    connect(windowsModeSwitch_, &QAbstractButton::clicked, this, [this](bool on) {
        environment_.model.setWindowsMode(on);
        showConfig(environment_.model.config.get());
    });

    column->addWidget(calendar_);
    column->addWidget(soundSlider_);
    column->addWidget(quickToggles_);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    using Kind = TrayFlyoutAction::Kind;
    // Each kind that allActions returns needs an entry here, since at() throws for one that is
    // missing. An entry may hold an empty function when the host offers no such action.
    const std::map<Kind, std::function<void()>> handlers{
        {Kind::settings, actions_.openSettings}, {Kind::launcher, actions_.openLauncher},
        {Kind::capture, actions_.captureScreenshot}, {Kind::tasks, actions_.openTaskManager},
        {Kind::tray, actions_.openTraySettings}, {Kind::quit, actions_.quit},
    };
    for (const TrayFlyoutAction& entry : TrayFlyoutRows::allActions()) {
        TrayCardButton* button
            = quickActionButton(platform::toQString(entry.symbol), platform::toQString(entry.title), entry.destructive);
        // The handler is copied into the connection, so it does not depend on the local map, and
        // an empty one makes the click do nothing.
        connect(button, &QAbstractButton::clicked, this, [action = handlers.at(entry.kind)] {
            if (action)
                action();
        });
        row->addWidget(button, 1);
        actionRow_.emplace_back(entry.kind, button);
    }
    column->addLayout(row);
    column->addStretch(1);

    showConfig(environment.model.config.get());
    configObserver_ = environment.model.config.subscribe([this](const VantrelConfig& config) { showConfig(config); });
    // The flag is set before queuing, so layout requests raised until then add no second report.
    // Queuing also means the host is first called from the event loop, after this constructor has
    // returned.
    heightReportQueued_ = true;
    QMetaObject::invokeMethod(this, &TrayMenuView::reportHeight, Qt::QueuedConnection);
}

TrayMenuView::~TrayMenuView() = default;

void TrayMenuView::showConfig(const VantrelConfig& config)
{
    // The two flags tell the rows which optional actions this host has, read from whether their
    // functions are set.
    const TrayFlyoutRows rows = TrayFlyoutRows::make(
        config, {static_cast<bool>(actions_.captureScreenshot), static_cast<bool>(actions_.openTaskManager)});
    state_->setText(platform::toQString(rows.stateLine));
    header_->setStyle(headerStyle(rows.headerOutlineOpacity));
    {
        // setChecked emits toggled when the value changes; the blocker holds that back so showing
        // a configuration does not look like a switch being turned.
        const QSignalBlocker quiet(windowsModeSwitch_);
        windowsModeSwitch_->setChecked(config.windowsMode);
    }
    calendar_->setVisible(rows.showsCalendar);
    quickToggles_->setVisible(rows.showsQuickToggles);
    quickToggles_->showTiles(config.tray.quickToggles);

    // A button without a row is hidden, not deleted, so a later configuration can bring it back in
    // its old place.
    for (const auto& [kind, button] : actionRow_) {
        const TrayFlyoutAction* shown = rows.action(kind);
        button->setVisible(shown != nullptr);
        if (shown == nullptr)
            continue;
        button->setEnabled(shown->enabled);
        auto* dimming = qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect());
        // A fully opaque button that was never dimmed gets no effect. One that was dimmed keeps
        // its effect for reuse: after 0.5, a return to 1.0 must still reach setOpacity or the
        // button would stay faded.
        if (!dimming && shown->opacity >= 1.0)
            continue;
        if (!dimming) {
            dimming = new QGraphicsOpacityEffect(button);
            button->setGraphicsEffect(dimming);
        }
        dimming->setOpacity(shown->opacity);
    }
}

int TrayMenuView::contentHeight() const
{
    QLayout* column = layout();
    // Pending layout changes are applied first, so the height reflects sections that were just
    // shown or hidden. The total variants used below include the margins.
    column->activate();
    return column->hasHeightForWidth() ? column->totalHeightForWidth(width()) : column->totalSizeHint().height();
}

bool TrayMenuView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A section that came or went, or a line that appeared, re-lays the
    // column out: the host hears the new height once things settle.
    if (event->type() == QEvent::LayoutRequest && !heightReportQueued_) {
        heightReportQueued_ = true;
        QMetaObject::invokeMethod(this, &TrayMenuView::reportHeight, Qt::QueuedConnection);
    }
    return handled;
}

void TrayMenuView::reportHeight()
{
    // The flag is cleared before the host is called, so a layout request caused by its resizing
    // can queue another report.
    heightReportQueued_ = false;
    const int height = contentHeight();
    // reportedHeight_ starts at -1, which no real height equals, so the first report goes through.
    // Later equal heights stop here, which keeps a host that resizes in answer from being called
    // in a loop.
    if (height == reportedHeight_)
        return;
    reportedHeight_ = height;
    if (actions_.heightChange)
        actions_.heightChange(static_cast<double>(height));
}

QString TrayMenuView::stateText() const { return state_->text(); }

// isHidden looks at the widget's own hidden state, so the answer is right even before the flyout
// itself is on screen, when isVisible would be false.
TrayCalendarCard* TrayMenuView::calendar() const { return calendar_->isHidden() ? nullptr : calendar_; }

TrayQuickTogglesSection* TrayMenuView::quickToggles() const
{
    return quickToggles_->isHidden() ? nullptr : quickToggles_;
}

std::vector<TrayCardButton*> TrayMenuView::actionButtons() const
{
    std::vector<TrayCardButton*> present;
    for (const auto& [kind, button] : actionRow_) {
        if (!button->isHidden())
            present.push_back(button);
    }
    return present;
}

} // namespace tervalin::app
