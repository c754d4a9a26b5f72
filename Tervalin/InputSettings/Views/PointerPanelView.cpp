// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/Views/PointerPanelView.h"

#include "Tervalin/InputSettings/PointerDeviceChips.h"
#include "Tervalin/InputSettings/PointerSettingsWrites.h"
#include "Tervalin/InputSettings/Views/PermissionGuideSheet.h"
#include "Tervalin/InputSettings/Views/PointerDeviceChooserView.h"
#include "Tervalin/InputSettings/Views/PointerPanelParts.h"
#include "Tervalin/InputSettings/Views/PointerSettingsCards.h"
#include "Tervalin/InputSettings/Views/ScrollPreviewCard.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/PanelLabels.h"
#include "Tervalin/Settings/Views/SettingsColors.h"

#include "Platform/UI/SymbolView.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/ProminentButton.h"
#include "VantrelDesign/ToggleSwitch.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tervalin::input_settings {

namespace {

using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;
using vantrel::permissions::PermissionGrantStatus;
using vantrel::permissions::VantrelPermission;

// Lays out the pointer page and ties its controls to the config in the settings model. The
// controls write through the model, and config notifications bring the result back through
// refresh(), which sets the switch, the dimming, the preview badge, the chips, the caption and the
// cards. The device being edited is held in selection_, apart from the config, so select() calls
// refresh() itself. Card edits ask target() for the device at the moment of writing. Agent health
// and permission notifications lead just to refreshWarning().
constexpr double dimmedOpacity = 0.4;

// Puts a heading over a body and returns the pair as one widget. The body may arrive without a
// parent, as the scroll preview and the device chooser do; the holder takes it over and so deletes
// it with itself.
QWidget* section(const QString& heading, QWidget* body, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(sectionHeading(heading, holder));
    body->setParent(holder);
    column->addWidget(body);
    return holder;
}

QPushButton* borderlessButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFlat(true);
    return button;
}

} // namespace

// Builds the page from top to bottom, then subscribes, then fills it once. previewFiles_ is set in
// the initializer list because the preview card made further down takes it.
PointerPanelView::PointerPanelView(PermissionGuideServices services, QWidget* parent)
    : QWidget(parent), services_(services), previewFiles_(makePreviewFiles())
{
    setObjectName(QStringLiteral("pointerPanel"));
    app::VantrelSettingsModel& model = services_.model;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new settings::PanelFrame(28, 760, this);
    outer->addWidget(frame);
    QVBoxLayout& column = frame->column();
    column.setSpacing(14);
    QWidget* page = frame;

    // 1. The chevron pair.
    auto* chevrons = new QHBoxLayout;
    chevrons->setSpacing(8);
    const QColor tertiary = vantrel::design::semanticColor(SemanticStyle::tertiary, vantrel::design::Appearance::light);
    // Nothing is connected to the two symbols here; they take no part in navigation.
    for (const char* name : {"chevron.left", "chevron.right"}) {
        auto* chevron = new platform::SymbolView(QString::fromLatin1(name), 11, tertiary, page);
        chevron->setFixedHeight(16);
        chevrons->addWidget(chevron);
    }
    chevrons->addStretch(1);
    column.addLayout(chevrons);

    // 2. The header.
    auto* header = new QVBoxLayout;
    header->setSpacing(8);
    header->addWidget(new DesignLabel(QStringLiteral("Pointer"), FontToken{20, FontWeight::semibold},
                                      DesignColor::semantic(SemanticStyle::primary), page));
    QLabel* intro = new DesignLabel(QStringLiteral("Make scrolling and the cursor behave the way they did on Windows. "
                                                   "Each mouse and trackpad keeps its own settings."),
                                    FontToken{13}, DesignColor::semantic(SemanticStyle::secondary), page);
    intro->setWordWrap(true);
    header->addWidget(intro);
    column.addLayout(header);

    // 3. The takeover row.
    QWidget* takeoverRow = materialCard(page);
    takeoverRow->setObjectName(QStringLiteral("takeoverRow"));
    auto* takeoverLayout = new QHBoxLayout(takeoverRow);
    takeoverLayout->setContentsMargins(12, 12, 12, 12);
    takeoverLayout->setSpacing(12);
    takeoverLayout->addWidget(
        rowLabel(QStringLiteral("Let Tervalin control the pointer & scroll wheel"),
                 QStringLiteral("Turn this off to hand the mouse to a dedicated app \u2014 Tervalin stops adjusting "
                                "scrolling and cursor speed and restores your system settings. Your other Windows "
                                "features stay on."),
                 takeoverRow),
        1);
    takeoverLayout->addSpacing(16);
    // The switch gets its starting value before toggled is connected, so building the page writes
    // nothing to the config.
    takeover_ = new vantrel::design::ToggleSwitch(QString(), model.config.get().pointer.enabled, takeoverRow);
    takeover_->setObjectName(QStringLiteral("pointerTakeoverSwitch"));
    takeover_->setAccessibleName(QStringLiteral("Manage pointer & scroll"));
    connect(takeover_, &QAbstractButton::toggled, this, [this](bool on) {
        // Starts from a copy of the current config and changes one field, so the other settings go
        // back to the model as they were.
        vantrel::core::VantrelConfig changed = services_.model.config.get();
        changed.pointer.enabled = on;
        services_.model.updateConfig(std::move(changed));
    });
    takeoverLayout->addWidget(takeover_);
    column.addWidget(takeoverRow);

    // 4 to 9, dimmed together.
    group_ = new QWidget(page);
    // Holds what pointer.enabled governs. The takeover switch stays outside: refresh() disables
    // this whole widget when the setting is off, and a switch inside it could not be turned on
    // again.
    group_->setObjectName(QStringLiteral("pointerTakeoverGroup"));
    // The widget owns the effect. refresh() casts graphicsEffect() back to this type without a
    // check, so a different kind of effect must not be set here without changing that cast.
    group_->setGraphicsEffect(new QGraphicsOpacityEffect(group_));
    auto* groupLayout = new QVBoxLayout(group_);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(14);

    // 4. The Accessibility warning.
    warningCard_ = new settings::RoundedFill(
        8,
        [](const QWidget&) {
            // The same colour as the triangle, at 13 percent opacity, so it tints what lies behind
            // the card and does not cover it.
            QColor warning = settings::settingsColors().warning;
            warning.setAlphaF(0.13F);
            return warning;
        },
        group_);
    // Whether the card can be seen is decided in refreshWarning(), which first runs at the end of
    // the constructor.
    warningCard_->setObjectName(QStringLiteral("accessibilityWarningCard"));
    auto* warningRow = new QHBoxLayout(warningCard_);
    warningRow->setContentsMargins(14, 14, 14, 14);
    warningRow->setSpacing(11);
    auto* triangle = new platform::SymbolView(QStringLiteral("exclamationmark.triangle"), 17,
                                              settings::settingsColors().warning, warningCard_);
    triangle->setFixedWidth(22);
    warningRow->addWidget(triangle, 0, Qt::AlignTop);
    auto* warningTexts = new QVBoxLayout;
    warningTexts->setSpacing(8);
    warningTexts->addWidget(new DesignLabel(QStringLiteral("Input and window control is not on"),
                                            FontToken{13, FontWeight::semibold},
                                            DesignColor::semantic(SemanticStyle::primary), warningCard_));
    warningTexts->addWidget(
        settings::noteLabel(QStringLiteral("Tervalin's Input Helper works through the X server's XInput 2.2 and "
                                           "XTest, and has not reported them in this session."),
                            warningCard_));
    auto* warningButtons = new QHBoxLayout;
    warningButtons->setSpacing(8);
    // The guide starts the helpers, checks, and says what to look at in the
    // session; no desktop settings grant any of it.
    auto* check = new vantrel::design::ProminentButton(
        QStringLiteral("What to Check"),
        DesignColor::fixedColor(vantrel::design::VantrelDesignToken::Color::brandAccent), warningCard_);
    check->setObjectName(QStringLiteral("warningCheckButton"));
    connect(check, &QPushButton::clicked, this, [this] { openGuide(settings::PermissionGuideKind::accessibility); });
    QPushButton* explain = borderlessButton(QStringLiteral("What does this do?"), warningCard_);
    explain->setObjectName(QStringLiteral("warningExplainButton"));
    // Only sets the selected section in the model; this panel does not switch pages itself.
    connect(explain, &QPushButton::clicked, this,
            [this] { services_.model.selectedSection.set(app::SettingsSection::permissions); });
    warningButtons->addWidget(check);
    warningButtons->addWidget(explain);
    warningButtons->addStretch(1);
    warningTexts->addLayout(warningButtons);
    warningRow->addLayout(warningTexts, 1);
    groupLayout->addWidget(warningCard_);

    // 5. The scroll preview.
    preview_ = new ScrollPreviewCard(previewFiles_);
    // The preview was made without a parent and gets one here, inside section().
    groupLayout->addWidget(section(QStringLiteral("Scroll preview"), preview_, group_));

    // 6 and 7. The device chooser and its caption.
    chooser_ = new PointerDeviceChooserView([this](const PointerSelection& choice) { select(choice); },
                                            [this] { services_.model.refreshPointerDevices(); });
    // A chosen chip goes to select(), which rebuilds the chips while the click is still being
    // handled; the chooser allows for this by deleting its old buttons later.
    groupLayout->addWidget(section(QStringLiteral("Device"), chooser_, group_));
    // Empty until refresh() sets the text from the resolved selection.
    caption_ = new DesignLabel({}, FontToken{11}, DesignColor::semantic(SemanticStyle::secondary), group_);
    caption_->setObjectName(QStringLiteral("pointerEditingCaption"));
    groupLayout->addWidget(caption_);

    // 8 and 9. The cards.
    cards_ = new PointerSettingsCards(
        PointerCardWrites{
            [this](vantrel::core::ScrollDirection direction) {
                // target() is called on each write and not captured once, so an edit goes to the
                // device selected at that moment. The five callbacks are matched to their fields
                // by position. Swapping the two that take an int, or the two that take a bool,
                // would still compile, and the scroll speed control would then write the
                // sensitivity.
                writeScrollDirection(services_.model, target(), direction);
            },
            [this](int level) { writeScrollSpeedLevel(services_.model, target(), level); },
            [this](bool stepped) { writeSteppedScrolling(services_.model, target(), stepped); },
            [this](bool flat) { writeFlatPointer(services_.model, target(), flat); },
            [this](int level) { writeSensitivityLevel(services_.model, target(), level); },
        },
        group_);
    // One PointerSettingsCards object supplies both cards, which are placed under separate
    // headings and updated together by a single show() call in refresh().
    groupLayout->addWidget(section(QStringLiteral("Scroll"), cards_->scrollCard(), group_));
    groupLayout->addWidget(section(QStringLiteral("Pointer feel"), cards_->feelCard(), group_));
    column.addWidget(group_);

    // 10. The footer.
    QLabel* footer = new DesignLabel(QStringLiteral("The login screen, and your session while Windows Mode is off, keep "
                                                    "the desktop's own pointer and scroll settings."),
                                     FontToken{10, FontWeight::medium}, DesignColor::semantic(SemanticStyle::tertiary),
                                     page);
    footer->setWordWrap(true);
    footer->setContentsMargins(0, 2, 0, 0);
    column.addWidget(footer);
    column.addStretch(1);

    // These two sources change nothing but the warning, so they skip the full refresh(). The
    // argument is ignored because refreshWarning() asks the model.
    const auto permissionsChanged = [this](const auto&) { refreshWarning(); };
    observers_.push_back(model.agentHealth.subscribe(permissionsChanged));
    observers_.push_back(model.permissions().observeSnapshot(permissionsChanged));
    // Comes after all the widgets are built, since refresh() uses the switch, group, preview,
    // chooser, caption and cards without null checks.
    observers_.push_back(model.config.subscribe([this](const vantrel::core::VantrelConfig& config) { refresh(config); }));
    // The first fill. Until this call the badge, chips, caption and cards have not been given the
    // current config.
    refresh(model.config.get());
}

PointerPanelView::~PointerPanelView() = default;

// Asks for the device list each time the panel appears, so devices plugged in while it was hidden
// can turn up. Qt also sends show events when a minimised window is restored, so this may run more
// often than the user opens the page.
void PointerPanelView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    services_.model.refreshPointerDevices();
}

// Choosing a device changes no config, so no notification would redraw the page. selection_ has to
// be set before refresh(), which reads it for the chips as well as for the settings shown.
void PointerPanelView::select(const PointerSelection& selection)
{
    selection_ = selection;
    refresh(services_.model.config.get());
}

// Resolves against the model's config as it is now, so call it again for each write and do not
// keep the result across config changes.
ResolvedPointerSelection PointerPanelView::target() const
{
    return resolvePointerSelection(services_.model.config.get().pointer, selection_);
}

// Brings the whole page in line with the given config. It must not write to the config, because it
// also runs from the config subscription.
void PointerPanelView::refresh(const vantrel::core::VantrelConfig& config)
{
    // Uses the config passed in and not the model's, so the badge, chips, caption and cards below
    // all describe the same one.
    const ResolvedPointerSelection resolved = resolvePointerSelection(config.pointer, selection_);
    const vantrel::core::PointerDeviceSettings& settings = resolved.settings(config.pointer);
    {
        // Without the blocker, a config changed elsewhere would flip the switch, emit toggled and
        // make its handler write the config again from inside this notification. The braces end
        // the blocking right after the update, so the user's own clicks still get through.
        const QSignalBlocker blocker(takeover_);
        takeover_->setChecked(config.pointer.enabled);
    }
    // Disabling the group disables its children too, including the buttons on the warning card.
    // The opacity set next, 0.4 when off and 1.0 when on, applies to the group as a whole.
    group_->setEnabled(config.pointer.enabled);
    static_cast<QGraphicsOpacityEffect*>(group_->graphicsEffect())
        ->setOpacity(config.pointer.enabled ? 1.0 : dimmedOpacity);
    preview_->setBadge(QString::fromStdString(scrollPreviewBadge(settings, resolved.deviceClass)));
    // The chips are compared with selection_ as the user chose it, while the badge, caption and
    // cards use the resolved selection.
    chooser_->show(pointerDeviceChips(config.pointer), selection_);
    caption_->setText(QString::fromStdString(resolved.caption()));
    cards_->show(settings, resolved.deviceClass);
    refreshWarning();
}

// Shows the card for any status other than granted, so it also appears before a first check has
// given an answer. While hidden it takes no space in the group's layout.
void PointerPanelView::refreshWarning()
{
    warningCard_->setVisible(services_.model.permissionStatus(VantrelPermission::accessibility)
                             != PermissionGrantStatus::granted);
}

// Both this panel and its warning button go through the one slot, so a second request cannot stack
// another sheet on an open one.
void PointerPanelView::openGuide(settings::PermissionGuideKind kind) { permissionGuide_.open(*this, kind, services_); }

} // namespace tervalin::input_settings
