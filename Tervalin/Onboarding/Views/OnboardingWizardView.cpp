// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Onboarding/Views/OnboardingWizardView.h"

#include "Tervalin/Onboarding/Views/BrandIllustrations.h"
#include "Tervalin/Onboarding/Views/OnboardingRows.h"
#include "Tervalin/Onboarding/Views/OnboardingStyle.h"
#include "Tervalin/Onboarding/WizardPages.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/InputSettings/Views/PermissionGuideSheet.h"
#include "Tervalin/Settings/SessionAccessTexts.h"

#include "Platform/UI/QtText.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelDesign/LargeSwitch.h"
#include "VantrelDesign/VantrelDesignToken.h"
#include "VantrelDesign/VantrelWindowMark.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tervalin::onboarding {

namespace {

using settings::PermissionGuideKind;
using vantrel::permissions::VantrelPermission;
namespace legal = settings::legal;

// One dot per page; the current one wide and in the accent.
class PageDots : public QWidget {
public:
    // Holds a reference to the caller's page number instead of a copy, so changing that number and
    // calling update() is enough to move the wide dot. The number has to stay at the same address
    // for as long as the dots can paint.
    PageDots(const int& page, QWidget* parent) : QWidget(parent), page_(page)
    {
        // One wide dot, the remaining small dots and a gap of 7 between neighbours: with three
        // pages 20 + 14 + 14 = 48. The sum is the same whichever page is current, so the widget
        // never needs resizing.
        setFixedSize(20 + 7 * (wizardPageCount - 1) + 7 * (wizardPageCount - 1), 7);
        setAccessibleName(QStringLiteral("Page dots"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        qreal x = 0;
        // With page 1 current the dots cover 0 to 7, 14 to 34 and 41 to 48, which ends exactly at
        // the fixed width. A new dot width or gap must be changed both here and in the
        // constructor.
        for (int index = 0; index < wizardPageCount; ++index) {
            const bool current = index == page_;
            const qreal width = current ? 20 : 7;
            QPainterPath dot;
            dot.addRoundedRect(QRectF(x, 0, width, 7), 3.5, 3.5);
            painter.fillPath(dot, current ? tokenColor(Token::brandAccent)
                                          : semanticFor(SemanticStyle::secondary, *this, 0.24));
            x += width + 7;
        }
    }

private:
    const int& page_;
};

QLabel* centredTitle(const QString& text, qreal size, QWidget* parent)
{
    QLabel* label = styledText(text, size, QFont::Bold, semanticFor(SemanticStyle::primary, *parent), parent, true);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

QLabel* centredSubtitle(const QString& text, qreal size, int maximumWidth, QWidget* parent)
{
    QLabel* label =
        styledText(text, size, QFont::Normal, semanticFor(SemanticStyle::secondary, *parent), parent, true);
    label->setAlignment(Qt::AlignHCenter);
    // Zero means no limit, as the ready page asks for. A positive limit is meant to go with
    // centredRow(), which centres the label once it has reached that width.
    if (maximumWidth > 0)
        label->setMaximumWidth(maximumWidth);
    return label;
}

// A row holding `widget` as wide as the space allows up to the widget's
// maximum width, centred in what is left: a box layout centres items that
// have reached their maximum. Centred by an alignment in a column instead,
// the widget would be laid out narrower than the width its height was
// measured at, and a wrapped text would lose its last lines.
QHBoxLayout* centredRow(QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(widget, 1);
    return row;
}

QPushButton* linkButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(systemFont(11, QFont::Medium));
    // The accent is written into the style sheet as a fixed colour when the button is made, so a
    // later change of the token does not reach an existing link.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; }")
                              .arg(tokenColor(Token::brandAccent).name()));
    return button;
}

} // namespace

// legalAccepted_ is read from environment_, not from the parameter, which has been moved from by
// then. This relies on environment_ being declared before legalAccepted_ in the class, because
// members are initialised in declaration order.
OnboardingWizardView::OnboardingWizardView(OnboardingEnvironment environment, QWidget* parent)
    : QWidget(parent), environment_(std::move(environment)),
      legalAccepted_(legal::isAccepted(environment_.defaults))
{
    setObjectName(QStringLiteral("onboardingWizard"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* backdrop = new VantrelBackdrop(this);
    stack->addWidget(backdrop);
    auto* frame = new QVBoxLayout(backdrop);
    frame->setContentsMargins(38, 38, 38, 38);
    // The floating card: a light plate with a faint white edge.
    auto* card = new CardPanel(14, semanticFor(SemanticStyle::regularMaterial, *backdrop),
                               QColor::fromRgbF(1, 1, 1, 0.25f), 0.5, backdrop);
    card->setObjectName(QStringLiteral("onboardingCard"));
    card->setAccessibleName(QStringLiteral("Welcome to Tervalin"));
    // As large as the backdrop allows up to its maximum, centred in what is
    // left across and, by the frame, down.
    card->setMaximumSize(820, 612);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    frame->addLayout(centredRow(card));

    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(22, 20, 22, 0);
    header->addStretch(1);
    header->setSpacing(8);
    header->addWidget(new vantrel::design::VantrelWindowMark(22, card));
    header->addWidget(styledText(QStringLiteral("Tervalin"), 14, QFont::Bold,
                                 semanticFor(SemanticStyle::primary, *card), card));
    column->addLayout(header);

    // The stack has to exist before the pages, which take it as their parent. They are added in
    // the order of the WizardPage values, because showPage() uses the enum value as the stack
    // index and pageTitle() uses it as the index into titles_. A new page must take the same place
    // in all three.
    pages_ = new QStackedWidget(card);
    pages_->addWidget(makeWelcomePage());
    pages_->addWidget(makePermissionsPage());
    pages_->addWidget(makeReadyPage());
    column->addWidget(pages_, 1);
    column->addWidget(makeFooter());

    // The lambda ignores the value it is given and lets refresh() read the model again, so one
    // callback serves three sources of different types. Subscribing comes after the pages are
    // built because refresh() uses the rows, the switch and the status line without null checks.
    const auto changed = [this](const auto&) { refresh(); };
    observers_.push_back(environment_.guide.model.config.subscribe(changed));
    observers_.push_back(environment_.guide.model.agentHealth.subscribe(changed));
    observers_.push_back(environment_.guide.model.permissions().observeSnapshot(changed));
    // Gives the footer its first state: until this call the primary button has no title, and the
    // status line on the ready page is empty.
    showPage(0);
    vantrel::core::VantrelLogger::app().notice("Onboarding wizard shown");
}

OnboardingWizardView::~OnboardingWizardView() = default;

QWidget* OnboardingWizardView::makeWelcomePage()
{
    auto* page = new QWidget(pages_);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    // Lower in a low window, so that the texts below keep their room.
    column->addWidget(new MiniDesktopIllustration(page), 0, Qt::AlignHCenter);
    column->addSpacing(38);
    QLabel* title = centredTitle(QStringLiteral("Make your desktop\nfeel like Windows."), 38, page);
    // Each page builder adds exactly one title, so the position in titles_ matches the page.
    titles_.push_back(title);
    column->addWidget(title);
    column->addSpacing(14);
    column->addLayout(centredRow(
        centredSubtitle(QStringLiteral("Your muscle memory, restored - in about three minutes."), 17, 420, page)));
    column->addSpacing(24);

    legalCheckbox_ = new QCheckBox(platform::toQString(legalCheckboxText), page);
    legalCheckbox_->setFont(systemFont(11, QFont::Normal));
    // Set before the signal is connected. Otherwise a box that starts ticked would call showPage()
    // while the footer's buttons are still null, since the footer is built after the pages.
    legalCheckbox_->setChecked(legalAccepted_);
    legalCheckbox_->setCursor(Qt::PointingHandCursor);
    // Ticking changes only the flag in memory; the record is written when the primary button is
    // pressed. Showing the same page again recomputes the footer, so that "Get started" is enabled
    // or disabled at once.
    connect(legalCheckbox_, &QCheckBox::toggled, this, [this](bool checked) {
        legalAccepted_ = checked;
        showPage(page_);
    });
    column->addWidget(legalCheckbox_, 0, Qt::AlignHCenter);
    column->addSpacing(9);
    auto* links = new QHBoxLayout;
    links->setSpacing(7);
    links->addStretch(1);
    bool first = true;
    for (const legal::Document document : legal::allDocuments) {
        // The separator goes in front of every link but the first, so none is left dangling at
        // either end.
        if (!first)
            links->addWidget(styledText(QStringLiteral("\u00B7"), 11, QFont::Medium,
                                        semanticFor(SemanticStyle::tertiary, *page), page));
        first = false;
        QPushButton* link = linkButton(platform::toQString(legal::info(document).shortTitle), page);
        // The document is captured by value, because the loop variable is gone by the time the
        // link is clicked.
        connect(link, &QPushButton::clicked, this, [this, document] { openDocument(document); });
        links_.emplace_back(document, link);
        links->addWidget(link);
    }
    links->addStretch(1);
    column->addLayout(links);
    column->addStretch(1);
    return page;
}

QWidget* OnboardingWizardView::makePermissionsPage()
{
    auto* page = new QWidget(pages_);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(56, 0, 56, 0);
    column->setSpacing(0);
    column->addStretch(1);
    column->addSpacing(30);
    QLabel* title = centredTitle(QStringLiteral("Nothing to grant."), 28, page);
    titles_.push_back(title);
    column->addWidget(title);
    column->addSpacing(8);
    column->addLayout(centredRow(centredSubtitle(QStringLiteral("An X11 session offers Tervalin's helpers what they "
                                                                "need. Here's what each part is for."),
                                                 15, 520, page)));
    column->addSpacing(22);
    auto* rows = new QWidget(page);
    rows->setMaximumWidth(568);
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(10);
    // Builds a row from the session's texts for one permission. The row's access state is not set
    // here; refresh() fills it in from the model.
    const auto row = [rows](VantrelPermission permission, const QString& symbol, std::function<void()> open) {
        return new OnboardingPermissionRow(platform::toQString(settings::sessionAccessTitle(permission)),
                                           platform::toQString(settings::sessionAccessPurpose(permission)), symbol,
                                           std::move(open), rows);
    };
    accessibilityRow_ = row(VantrelPermission::accessibility, QStringLiteral("keyboard"),
                            [this] { openGuide(PermissionGuideKind::accessibility); });
    accessibilityRow_->setObjectName(QStringLiteral("accessibilityRow"));
    screenRecordingRow_ = row(VantrelPermission::screenRecording, QStringLiteral("camera.viewfinder"),
                              [this] { openGuide(PermissionGuideKind::screenRecording); });
    screenRecordingRow_->setObjectName(QStringLiteral("screenRecordingRow"));
    rowColumn->addWidget(accessibilityRow_);
    rowColumn->addWidget(screenRecordingRow_);
    column->addLayout(centredRow(rows));
    column->addSpacing(18);
    auto* privacy = new QHBoxLayout;
    privacy->setSpacing(8);
    privacy->addStretch(1);
    privacy->addWidget(styledText(QStringLiteral("\U0001F512"), 12, QFont::Medium,
                                  semanticFor(SemanticStyle::tertiary, *page), page));
    privacy->addWidget(styledText(QStringLiteral("Everything runs on your computer. Nothing is uploaded."), 11,
                                  QFont::Normal, semanticFor(SemanticStyle::secondary, *page), page));
    // Plain text, not a link.
    privacy->addWidget(
        styledText(QStringLiteral("Privacy details"), 11, QFont::DemiBold, tokenColor(Token::brandAccent), page));
    privacy->addStretch(1);
    column->addLayout(privacy);
    column->addSpacing(30);
    column->addStretch(1);
    return page;
}

QWidget* OnboardingWizardView::makeReadyPage()
{
    auto* page = new QWidget(pages_);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(56, 0, 56, 0);
    column->setSpacing(0);
    column->addStretch(1);
    QLabel* title = centredTitle(QStringLiteral("Ready when you are."), 34, page);
    titles_.push_back(title);
    column->addWidget(title);
    column->addSpacing(10);
    // Without a maximum width the label can fill the column and centre its text by itself, so it
    // needs no centredRow().
    column->addWidget(centredSubtitle(QStringLiteral("Flip the switch and your Windows habits come right back.\n"
                                                     "Fine-tune anything later in Settings."),
                                      16, 0, page));
    column->addSpacing(54);
    // The lambdas below refer to the model object itself, not to this local name, so they stay
    // valid after the function returns for as long as the model lives. The switch reads the
    // configuration and writes through the model, and a change of the configuration made elsewhere
    // reaches it through refresh().
    app::VantrelSettingsModel& model = environment_.guide.model;
    switch_ = makeOnboardingWindowsModeSwitch([&model] { return model.config.get().windowsMode; },
                                              [&model](bool on) { model.setWindowsMode(on); }, page);
    column->addWidget(switch_, 0, Qt::AlignHCenter);
    column->addSpacing(32);
    // Starts empty; refresh() writes the text whenever the page or the configuration changes.
    status_ = styledText(QString(), 14, QFont::DemiBold, tokenColor(Token::brandAccent), page);
    status_->setObjectName(QStringLiteral("windowsModeStatus"));
    status_->setAlignment(Qt::AlignHCenter);
    column->addWidget(status_);
    column->addSpacing(18);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(10);
    grid->setHorizontalSpacing(8);
    const std::array<std::pair<const char*, const char*>, 4> items{{{"Pointer", "computermouse"},
                                                                     {"Keyboard", "keyboard"},
                                                                     {"Alt-Tab", "square.stack.3d.up"},
                                                                     {"Taskbar", "dock.rectangle"}}};
    // Fills two columns row by row: indexes 0 and 1 go to the first row, 2 and 3 to the second, so
    // "Alt-Tab" sits below "Pointer".
    for (std::size_t index = 0; index < items.size(); ++index) {
        auto* item = new OnboardingChecklistItem(QString::fromUtf8(items[index].first),
                                                 QString::fromUtf8(items[index].second), page);
        // As wide as the columns, and wider rather than cut when a title
        // needs more.
        item->setMinimumWidth(168);
        grid->addWidget(item, static_cast<int>(index / 2), static_cast<int>(index % 2));
    }
    auto* gridRow = new QHBoxLayout;
    gridRow->addStretch(1);
    gridRow->addLayout(grid);
    gridRow->addStretch(1);
    column->addLayout(gridRow);
    column->addStretch(1);
    return page;
}

QWidget* OnboardingWizardView::makeFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(40, 0, 40, 28);
    // Back, or a blank of its width on the first page, so the dots stay put.
    backHolder_ = new QWidget(footer);
    // The width is fixed on the holder and not on the button, because a hidden button takes no
    // room in its layout. showPage() hides only the button.
    backHolder_->setFixedWidth(72);
    auto* backLayout = new QHBoxLayout(backHolder_);
    backLayout->setContentsMargins(0, 0, 0, 0);
    back_ = new QPushButton(QStringLiteral("\u2039 Back"), backHolder_);
    back_->setAccessibleName(QStringLiteral("Back"));
    back_->setFlat(true);
    back_->setCursor(Qt::PointingHandCursor);
    // The check keeps the page from going below 0. wizardPage() would map -1 to the ready page, so
    // a step too far back would jump to the end.
    connect(back_, &QPushButton::clicked, this, [this] {
        if (page_ >= 1)
            showPage(page_ - 1);
    });
    backLayout->addWidget(back_);
    row->addWidget(backHolder_);
    row->addStretch(1);
    // Passes the member itself, which the dots keep a reference to; a temporary or a local copy
    // would be left dangling.
    dots_ = new PageDots(page_, footer);
    row->addWidget(dots_);
    row->addStretch(1);
    primary_ = new QPushButton(footer);
    primary_->setObjectName(QStringLiteral("onboardingPrimary"));
    primary_->setDefault(true);
    primary_->setMinimumHeight(32);
    primary_->setCursor(Qt::PointingHandCursor);
    // Both colours go into a single arg() call. The disabled one is written with its alpha, since
    // the default name() gives only red, green and blue and would lose the 0.4 that makes it look
    // faded.
    primary_->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border-radius: 7px; "
                                           "padding: 4px 18px; font-weight: 600; }"
                                           "QPushButton:disabled { background: %2; }")
                                .arg(tokenColor(Token::brandAccent).name(),
                                     tokenColor(Token::brandAccent, 0.4).name(QColor::HexArgb)));
    connect(primary_, &QPushButton::clicked, this, [this] { pressPrimary(); });
    row->addWidget(primary_);
    return footer;
}

int OnboardingWizardView::dotCount() const { return wizardPageCount; }

// Falls back to the first link when the document has none, so there must be at least one link. The
// welcome page makes one for each entry of allDocuments.
QPushButton& OnboardingWizardView::documentLink(legal::Document document) const
{
    for (const auto& [candidate, button] : links_) {
        if (candidate == document)
            return *button;
    }
    return *links_.front().second;
}

// The text comes back as the label holds it, so the welcome title includes its line break.
QString OnboardingWizardView::pageTitle() const
{
    return titles_[static_cast<std::size_t>(wizardPage(page_))]->text();
}

// The only place that changes page_ after construction, so the stack, the footer and the dots stay
// in step. Calling it with the current page is allowed and simply recomputes everything, which is
// what the checkbox does.
void OnboardingWizardView::showPage(int page)
{
    page_ = page;
    pages_->setCurrentIndex(static_cast<int>(wizardPage(page)));
    const WizardFooter footer = wizardFooter(page, legalAccepted_);
    back_->setVisible(footer.showsBack);
    primary_->setText(QString::fromStdString(footer.primaryTitle));
    primary_->setEnabled(footer.primaryEnabled);
    // Needed because the dots are not told about the new page: they read page_ when they next
    // paint.
    dots_->update();
    refresh();
}

void OnboardingWizardView::pressPrimary()
{
    // The last page is handled first and returns without moving on, so page_ never goes past
    // wizardPageCount - 1.
    if (page_ == wizardPageCount - 1) {
        environment_.guide.model.setOnboardingCompleted(true);
        return;
    }
    // Acceptance is recorded on leaving the welcome page, with the time from the environment's
    // clock. The check repeats the condition that disables the button, so nothing is recorded
    // without the tick. Going back and pressing again makes the call again.
    if (page_ == 0) {
        if (!legalAccepted_)
            return;
        legal::recordAcceptance(environment_.defaults, environment_.now());
    }
    showPage(page_ + 1);
}

// Copies the model's current state into the widgets, including those on hidden pages, so a page is
// up to date before it is shown. It may run at any time after construction and as often as needed.
void OnboardingWizardView::refresh()
{
    app::VantrelSettingsModel& model = environment_.guide.model;
    // Access is worked out from two readings of the same permission, its status in the model and
    // what has been reported for it, and both are read afresh on each call.
    const auto accessOf = [&model](VantrelPermission permission) {
        return settings::sessionAccess(model.permissionStatus(permission), model.reportedPermission(permission));
    };
    accessibilityRow_->setAccess(accessOf(VantrelPermission::accessibility));
    screenRecordingRow_->setAccess(accessOf(VantrelPermission::screenRecording));
    switch_->refresh();
    status_->setText(QString::fromStdString(windowsModeStatusText(model.config.get().windowsMode)));
}

void OnboardingWizardView::openGuide(PermissionGuideKind kind)
{
    permissionGuide_.open(*this, kind, environment_.guide);
}

void OnboardingWizardView::openDocument(legal::Document document)
{
    // One sheet at a time: while one is open, a click on any link is ignored, even for another
    // document.
    if (documentSheet_)
        return;
    presentedDocument_ = document;
    // Done closes the sheet; the page and the checkbox stay as they were.
    auto* sheet = new settings::LegalDocumentView(document, environment_.legal, lifetime_.guard([this] {
        // The fields are cleared before the sheet is hidden, so the view already counts as having
        // no sheet and a repeated call finds nothing to close. Deletion is deferred because this
        // runs from the sheet's own Done handling, and deleting it here would destroy the object
        // that is still executing.
        QWidget* shown = documentSheet_;
        documentSheet_ = nullptr;
        presentedDocument_.reset();
        if (shown) {
            shown->hide();
            shown->deleteLater();
        }
    }), this);
    // Set before show(), because Qt does not apply a change of modality to a window that is
    // already visible.
    sheet->setWindowModality(Qt::WindowModal);
    documentSheet_ = sheet;
    sheet->show();
}

} // namespace tervalin::onboarding
