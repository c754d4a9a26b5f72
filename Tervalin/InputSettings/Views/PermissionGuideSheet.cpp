// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/Views/PermissionGuideSheet.h"

#include "Platform/UI/SystemColors.h"
#include "Tervalin/InputSettings/PermissionGuideTexts.h"

#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/SettingsColors.h"

#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolView.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/ProminentButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tervalin::input_settings {

namespace {

using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;

// Builds the sheet that guides the user through granting a permission, and opens at most one per
// slot. controller_ holds the phase and texts; its change callback runs refresh, which brings the
// status row, primary button, manual steps and footer up to date. Showing the sheet calls the
// controller's appear, hiding or destroying it calls disappear. The controller closes the sheet
// through accept, the user through reject, and both end in QDialog's finished signal, which runs
// the caller's onClosed and so frees the slot.
QColor tintColor(GuideTint tint)
{
    switch (tint) {
    case GuideTint::success:
        return settings::settingsColors().success;
    case GuideTint::warning:
        return settings::settingsColors().warning;
    case GuideTint::accent:
        break;
    }
    return settings::settingsColors().brandAccent;
}

// Makes the same choice as tintColor but returns the design token's SRGBColor, which the prominent
// button's fixed colour is built from. A new GuideTint needs a case in both functions, or it falls
// through to the brand accent.
vantrel::design::SRGBColor srgb(GuideTint tint)
{
    switch (tint) {
    case GuideTint::success:
        return vantrel::design::VantrelDesignToken::Color::success;
    case GuideTint::warning:
        return vantrel::design::VantrelDesignToken::Color::warning;
    case GuideTint::accent:
        break;
    }
    return vantrel::design::VantrelDesignToken::Color::brandAccent;
}

// One numbered line of the manual steps. The row belongs to `parent`, but the caller still has to
// put it into a layout.
QWidget* stepRow(int number, std::string_view text, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("manualStep"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // A corner radius of 11 is half of the 22-point side, which makes the square a circle; change
    // the two together.
    auto* circle = new settings::RoundedFill(11, [](const QWidget&) { return settings::settingsColors().brandAccent; }, row);
    circle->setFixedSize(22, 22);
    auto* circleLayout = new QVBoxLayout(circle);
    circleLayout->setContentsMargins(0, 0, 0, 0);
    QLabel* digit = new DesignLabel(QString::number(number), FontToken{12, FontWeight::semibold},
                                    DesignColor::fixedColor({1, 1, 1}), circle);
    digit->setAlignment(Qt::AlignCenter);
    circleLayout->addWidget(digit);
    // Top alignment keeps the number beside the first line when a long step wraps.
    layout->addWidget(circle, 0, Qt::AlignTop);
    QLabel* label
        = new DesignLabel(platform::toQString(text), FontToken{13}, DesignColor::semantic(SemanticStyle::primary), row);
    label->setObjectName(QStringLiteral("manualStepText"));
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    return row;
}

} // namespace

// What depends on `kind` (title, symbol, explanation, steps) is built here once and stays for the
// sheet's life; what depends on the phase is left blank for refresh. The lambda given to the
// controller lets it close the sheet as accepted.
PermissionGuideSheet::PermissionGuideSheet(settings::PermissionGuideKind kind, PermissionGuideServices services,
                                           QWidget* parent)
    : QDialog(parent), controller_(kind, services, [this] { accept(); })
{
    setObjectName(QStringLiteral("permissionGuideSheet"));
    setWindowTitle(platform::toQString(guideTitle(kind)));
    setFixedWidth(sheetWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    // Ties the dialog's size to its layout, so the sheet grows and shrinks as the steps unfold or
    // the status text wraps, and the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    auto* symbolSquare = new settings::RoundedFill(
        13, [](const QWidget&) { return platform::withOpacity(settings::settingsColors().brandAccent, 0.14); }, this);
    symbolSquare->setFixedSize(46, 46);
    auto* squareLayout = new QVBoxLayout(symbolSquare);
    squareLayout->setContentsMargins(0, 0, 0, 0);
    auto* symbol = new platform::SymbolView(platform::toQString(guideSymbol(kind)), 22,
                                            settings::settingsColors().brandAccent, symbolSquare);
    symbol->setObjectName(QStringLiteral("guideSymbol"));
    squareLayout->addWidget(symbol);
    header->addWidget(symbolSquare, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    QLabel* title = new DesignLabel(platform::toQString(guideTitle(kind)), FontToken{22, FontWeight::semibold},
                                    DesignColor::semantic(SemanticStyle::primary), this);
    title->setObjectName(QStringLiteral("guideTitle"));
    QLabel* explanation = new DesignLabel(platform::toQString(guideExplanation(kind)), FontToken{13},
                                          DesignColor::semantic(SemanticStyle::secondary), this);
    explanation->setObjectName(QStringLiteral("guideExplanation"));
    explanation->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(explanation);
    header->addLayout(texts, 1);
    header->addSpacing(16);
    auto* closeCross = new QToolButton(this);
    closeCross->setObjectName(QStringLiteral("guideCloseCross"));
    closeCross->setAutoRaise(true);
    closeCross->setFixedSize(28, 28);
    closeCross->setAccessibleName(QStringLiteral("Close"));
    closeCross->setText(QStringLiteral("\u2715"));
    connect(closeCross, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(closeCross, 0, Qt::AlignTop);
    column->addLayout(header);

    // Status row.
    statusRow_ = new settings::RoundedFill(
        14, [this](const QWidget&) { return platform::withOpacity(tintColor(statusTint(controller_.phase())), 0.10); },
        this);
    statusRow_->setObjectName(QStringLiteral("guideStatusRow"));
    auto* statusLayout = new QHBoxLayout(statusRow_);
    statusLayout->setContentsMargins(14, 14, 14, 14);
    statusLayout->setSpacing(12);
    // The empty name and the black are placeholders that the refresh at the end of the constructor
    // replaces.
    statusIcon_ = new platform::SymbolView({}, 16, Qt::black, statusRow_);
    statusIcon_->setObjectName(QStringLiteral("guideStatusIcon"));
    statusIcon_->setFixedSize(18, 18);
    auto* spinner = new QProgressBar(statusRow_);
    spinner->setObjectName(QStringLiteral("guideStatusSpinner"));
    // An equal minimum and maximum of 0 turns a QProgressBar into a busy indicator with no
    // percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(18, 18);
    spinner_ = spinner;
    status_ = new DesignLabel({}, FontToken{13}, DesignColor::semantic(SemanticStyle::primary), statusRow_);
    status_->setObjectName(QStringLiteral("guideStatusText"));
    status_->setWordWrap(true);
    statusLayout->addWidget(statusIcon_);
    statusLayout->addWidget(spinner_);
    statusLayout->addWidget(status_, 1);
    column->addWidget(statusRow_);

    // Primary button: it is remade when its tint changes.
    primaryHolder_ = new QWidget(this);
    // The holder keeps the button's place in the column, so refresh can swap the button without
    // knowing its position among the other rows.
    auto* primaryLayout = new QVBoxLayout(primaryHolder_);
    primaryLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(primaryHolder_);

    // Manual steps.
    manualSection_ = new settings::RoundedFill(
        14,
        [](const QWidget& widget) {
            return vantrel::design::resolve(DesignColor::semantic(SemanticStyle::systemSecondary, 0.06),
                                            vantrel::design::appearanceOf(widget));
        },
        this);
    manualSection_->setObjectName(QStringLiteral("guideManualSection"));
    auto* manualLayout = new QVBoxLayout(manualSection_);
    manualLayout->setContentsMargins(14, 14, 14, 14);
    auto* toggle = new QToolButton(manualSection_);
    toggle->setObjectName(QStringLiteral("guideManualToggle"));
    toggle->setText(platform::toQString(manualStepsTitle));
    toggle->setCheckable(true);
    toggle->setAutoRaise(true);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setFont(vantrel::design::fontFor(FontToken{15, FontWeight::semibold}));
    manualToggle_ = toggle;
    manualLayout->addWidget(toggle);
    manualBox_ = new QWidget(manualSection_);
    manualBox_->setObjectName(QStringLiteral("guideManualSteps"));
    auto* steps = new QVBoxLayout(manualBox_);
    steps->setContentsMargins(0, 12, 0, 0);
    steps->setSpacing(12);
    int number = 1;
    // The post-increment hands out the current number first: the first step gets 1, the second 2,
    // and so on.
    for (const std::string_view step : input_settings::manualSteps(kind))
        steps->addWidget(stepRow(number++, step, manualBox_));
    manualBox_->setVisible(false);
    manualLayout->addWidget(manualBox_);
    connect(toggle, &QToolButton::toggled, this, [this, toggle](bool shown) {
        toggle->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
        // The toggle changes its arrow and tells the controller, but does not show the steps
        // itself: refresh sets the box's visibility from the controller's state.
        controller_.setShowManualSteps(shown);
    });
    column->addWidget(manualSection_);

    // Footer.
    auto* footer = new QHBoxLayout;
    closeButton_ = new QPushButton(this);
    closeButton_->setObjectName(QStringLiteral("guideCloseButton"));
    // An auto-default button takes over as the dialog's default when it gets the focus. Off, it
    // leaves Return to the primary button.
    closeButton_->setAutoDefault(false);
    // Escape rejects the dialog, which is what this button does.
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(closeButton_);
    footer->addStretch(1);
    column->addLayout(footer);

    // Set after the widgets exist, because refresh uses them without null checks. The direct call
    // that follows also creates the first primary button, so primary_ is set once the constructor
    // returns.
    controller_.setOnChange([this] { refresh(); });
    refresh();
}

// A sheet destroyed while visible no longer reaches its own hideEvent, so the controller is
// stopped here too, while the members its callbacks use still exist. After an ordinary hide this
// is a second call to disappear.
PermissionGuideSheet::~PermissionGuideSheet() { controller_.disappear(); }

// Fetch it anew for each use: refresh replaces the button when its tint changes, and an older
// reference then dangles.
QPushButton& PermissionGuideSheet::primaryButton() const { return *primary_; }

// The refresh after appear shows the controller's current state even if appear reported no change.
void PermissionGuideSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    controller_.appear();
    refresh();
}

// Pairs with appear in showEvent, so the controller is not left running behind a hidden sheet.
void PermissionGuideSheet::hideEvent(QHideEvent* event)
{
    controller_.disappear();
    QDialog::hideEvent(event);
}

// Brings the widgets in line with the controller. Apart from the primary button, which may be
// replaced, and the one-time unfolding at the end, it just sets properties, so repeated calls do
// no harm.
void PermissionGuideSheet::refresh()
{
    const PermissionGuidePhase phase = controller_.phase();
    const GuideTint tint = statusTint(phase);
    const std::string symbol = statusSymbol(phase);
    // An empty symbol name stands for a phase without an icon. The spinner then takes its place,
    // so one of the two is visible and not both.
    statusIcon_->setVisible(!symbol.empty());
    spinner_->setVisible(symbol.empty());
    statusIcon_->setSymbolName(QString::fromStdString(symbol));
    statusIcon_->setColor(tintColor(tint));
    status_->setText(QString::fromStdString(controller_.statusText()));
    // The row's fill colour is worked out by a callback from the controller's phase, not stored,
    // so a new phase needs a repaint request.
    statusRow_->update();

    const GuidePrimaryButton button = controller_.primaryButton();
    const QString title = QString::fromStdString(button.title);
    // The tint is kept on the button as a number for this comparison. Going from accent to accent
    // just changes the text further down; going from accent to success builds a new button.
    if (!primary_ || primary_->property("guideTint").toInt() != static_cast<int>(button.tint)) {
        // Its own click may have brought the change, so it goes later.
        if (primary_) {
            // The old button lives on until the event loop deletes it. Hidden and no longer
            // default, it neither shows beside the new one nor competes with it for Return.
            primary_->hide();
            primary_->setDefault(false);
            primary_->deleteLater();
        }
        primary_ = new vantrel::design::ProminentButton(title, DesignColor::fixedColor(srgb(button.tint)),
                                                        primaryHolder_);
        primary_->setObjectName(QStringLiteral("guidePrimaryButton"));
        primary_->setProperty("guideTint", static_cast<int>(button.tint));
        primary_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        primary_->setDefault(true);
        connect(primary_, &QPushButton::clicked, this, [this] { controller_.pressPrimary(); });
        primaryHolder_->layout()->addWidget(primary_);
    }
    // Runs for a kept button as well as a new one, since title and symbol can change while the
    // tint stays the same.
    primary_->setText(title);
    primary_->setProperty("symbolName", QString::fromStdString(button.symbolName));

    const bool granted = controller_.isGranted();
    // With the permission granted the whole section goes, whatever the toggle says; the box inside
    // still follows the controller's state.
    manualSection_->setVisible(!granted);
    manualBox_->setVisible(controller_.state().showManualSteps);
    closeButton_->setText(QString::fromStdString(controller_.closeTitle()));
    if (phase == PermissionGuidePhase::missingFromSession && !openedStepsForMissing_) {
        // Set before setChecked, whose toggled signal leads into the controller and may come back
        // to refresh. It also makes the unfolding happen once: if the user folds the steps again
        // while the phase is still missingFromSession, the next refresh leaves them folded.
        openedStepsForMissing_ = true;
        manualToggle_->setChecked(true);
    }
}

// The sheet deletes itself when closed, so the returned pointer is good only until then. It blocks
// the presenter's window, not the whole application.
PermissionGuideSheet* presentPermissionGuide(QWidget& presenter, settings::PermissionGuideKind kind,
                                             PermissionGuideServices services, std::function<void()> onClosed)
{
    auto* sheet = new PermissionGuideSheet(kind, services, presenter.window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    // finished is emitted after accept and reject alike, so onClosed runs however the guide ends.
    // An empty onClosed is allowed.
    QObject::connect(sheet, &QDialog::finished, sheet, [onClosed = std::move(onClosed)](int) {
        if (onClosed)
            onClosed();
    });
    // Unlike exec, open returns at once, so the caller goes on while the sheet is up and learns of
    // its end through onClosed.
    sheet->open();
    return sheet;
}

// kind_ doubles as the mark that a guide is open. While it is set a further call does nothing,
// even for another kind.
void PermissionGuideSlot::open(QWidget& presenter, settings::PermissionGuideKind kind, PermissionGuideServices services)
{
    if (kind_)
        return;
    // Set before presenting, so that a sheet which closes straight away clears the mark after it
    // was made; the other way round the slot would stay taken.
    kind_ = kind;
    presentPermissionGuide(presenter, kind, services, lifetime_.guard([this] { kind_.reset(); }));
}

} // namespace tervalin::input_settings
