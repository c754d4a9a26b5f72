// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Onboarding/Views/DashboardView.h"

#include "Tervalin/Onboarding/DashboardCards.h"
#include "Tervalin/Onboarding/SystemStatusTexts.h"
#include "Tervalin/Onboarding/Views/DashboardParts.h"
#include "Tervalin/Onboarding/Views/OnboardingStyle.h"

#include "Tervalin/App/AgentTable.h"
#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/InputSettings/Views/PermissionGuideSheet.h"
#include "Tervalin/Settings/AgentStatusTexts.h"
#include "Tervalin/Settings/AgentTileActions.h"

#include "Platform/Desktop/DesktopSessionCheck.h"
#include "Platform/UI/QtText.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelDesign/StatusDot.h"
#include "VantrelDesign/VantrelDesignToken.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tervalin::onboarding {

namespace {

using settings::PermissionGuideKind;
using vantrel::permissions::PermissionGrantStatus;
using vantrel::permissions::VantrelPermission;

// Builds the dashboard's widgets once, in the constructor, and from then on only rewrites what
// they show. Model observers, the Refresh button and a finished session check all end in
// refresh(), which reads the model again and pushes texts, colours and visibility into the
// widgets. The session check's result is not part of the model: it is worked out on a queue of its
// own and kept in compatibility_ between refreshes. Clicks go the other way, to the model's
// selected section, to its notice, or to the permission guide.
QLabel* caption(const QString& text, QWidget* parent)
{
    return styledText(text, 10, QFont::Bold, semanticFor(SemanticStyle::tertiary, *parent), parent);
}

// Health and error are looked up apart, so an agent may have either, both or neither. One found in
// neither map hands agentBadge() two empty optionals, and the badge for that case is chosen there.
StatusTileTexts agentTexts(app::VantrelSettingsModel& model, std::string_view key)
{
    std::optional<vantrel::ipc::VantrelAgentHealth> health;
    std::optional<std::string> error;
    if (const auto found = model.agentHealth.get().find(key); found != model.agentHealth.get().end())
        health = found->second;
    if (const auto found = model.agentHealthErrors.get().find(key); found != model.agentHealthErrors.get().end())
        error = found->second;
    const settings::AgentTileStatus status = settings::agentBadge(health, error);
    return {status.status, status.badge, status.detail};
}

} // namespace

// environment_ is declared before sessionChecks_, so it is already filled when the queue is made
// from its scheduler; the parameter itself has been moved from by then. The body's order matters
// too: refresh() writes to the widgets without null checks, so all of them are built before the
// observers are attached and the first refresh runs.
DashboardView::DashboardView(DashboardEnvironment environment, QWidget* parent)
    : QWidget(parent), environment_(std::move(environment)),
      sessionChecks_(environment_.guide.scheduler.makeSerialQueue("com.caldremon.tervalin.app.session-check"))
{
    setObjectName(QStringLiteral("dashboardView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    auto* holder = new QHBoxLayout(content);
    holder->setContentsMargins(26, 26, 26, 26);
    auto* columnWidget = new QWidget(content);
    // The column stops growing at 848, which with the 26 margin on both sides makes a page of 900.
    // In a wider window the stretch after it takes the rest, so the column stays at the left.
    columnWidget->setMaximumWidth(900 - 52);
    holder->addWidget(columnWidget, 1);
    holder->addStretch(0);
    auto* column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto* header = new QHBoxLayout;
    header->addWidget(styledText(QStringLiteral("Dashboard"), 18, QFont::DemiBold,
                                 semanticFor(SemanticStyle::primary, *this), columnWidget));
    header->addStretch(1);
    // Read once, here; refresh() leaves it alone. The function must be set, as calling an empty
    // std::function throws.
    version_ = styledText(platform::toQString(environment_.versionText()), 11, QFont::Normal,
                          semanticFor(SemanticStyle::tertiary, *this), columnWidget);
    version_->setObjectName(QStringLiteral("dashboardVersion"));
    header->addWidget(version_, 0, Qt::AlignBottom);
    column->addLayout(header);
    column->addWidget(makeHero());
    column->addWidget(makeSystemStatus());
    column->addWidget(makeFeatures());

    notice_ = new QWidget(columnWidget);
    auto* noticeRow = new QHBoxLayout(notice_);
    noticeRow->setContentsMargins(0, 0, 0, 0);
    noticeText_ = styledText(QString(), 11, QFont::Normal, tokenColor(Token::warning), notice_, true);
    noticeRow->addWidget(noticeText_, 1);
    dismissNotice_ = new QPushButton(QStringLiteral("Dismiss"), notice_);
    noticeRow->addWidget(dismissNotice_, 0, Qt::AlignTop);
    // The handler hides nothing itself. The row's visibility is set in refresh() from
    // configNotice, which is observed below.
    connect(dismissNotice_, &QPushButton::clicked, this,
            [this] { environment_.guide.model.dismissConfigNotice(); });
    column->addWidget(notice_);
    error_ = styledText(QString(), 11, QFont::Normal, tokenColor(Token::danger), columnWidget, true);
    error_->setObjectName(QStringLiteral("dashboardError"));
    column->addWidget(error_);
    column->addStretch(1);
    // Handed over last, once the content has its layout: QScrollArea needs the layout in place
    // before setWidget(), and takes ownership of the widget.
    scroll->setWidget(content);

    app::VantrelSettingsModel& model = environment_.guide.model;
    // One generic lambda serves observables of different types. It ignores the value it is given,
    // because refresh() reads the whole state from the model. A new model value shown on the page
    // needs a subscription here as well, or it updates only when something else changes.
    const auto changed = [this](const auto&) { refresh(); };
    observers_.push_back(model.config.subscribe(changed));
    observers_.push_back(model.agentHealth.subscribe(changed));
    observers_.push_back(model.agentHealthErrors.subscribe(changed));
    observers_.push_back(model.lastError.subscribe(changed));
    observers_.push_back(model.configNotice.subscribe(changed));
    observers_.push_back(model.launchAgentApprovalRequired.subscribe(changed));
    observers_.push_back(model.permissions().observeSnapshot(changed));
    // Before refresh(), since it puts the "checking" texts into compatibility_; the other way
    // round the tile would start with empty texts.
    checkSession();
    refresh();
}

// Changes compatibility_ at once but does not redraw, so callers follow it with refresh(). The
// task holds its own shared pointer to the session check, and the view is touched only in the
// guarded callback, on the main queue. Two quick clicks on Refresh queue two checks that run one
// after the other; the first result replaces the "checking" texts while the second is still being
// worked out.
void DashboardView::checkSession()
{
    compatibility_ = onboarding::checkingCompatibilityTile();
    // Each check opens a connection to the display and asks it several
    // things: on the checks' queue, never waited for.
    platform::asyncUnjoined(
        sessionChecks_,
        [session = environment_.session, main = environment_.guide.scheduler.mainQueue(),
         show = lifetime_.guard([this](const platform::DesktopSessionFacts& facts) {
             compatibility_ = onboarding::compatibilityTile(facts);
             refresh();
         })] {
            // check() runs in the capture list, so it is evaluated on the checks' queue before the
            // task is posted. Moved into the lambda's body it would run on the main queue and hold
            // up the interface.
            main->async([show, facts = session->check()] { show(facts); });
        });
}

// Members are destroyed in reverse order of declaration: lifetime_ first, then observers_, and the
// child widgets last, in QWidget's destructor. Both should stay at the end of the class, so that
// they are gone before the state their callbacks use.
DashboardView::~DashboardView() = default;

// Leaves the dot off and both texts empty; the first refresh() fills them. The panel starts as a
// child of the view and moves to the column's widget when the constructor adds it to that layout.
QWidget* DashboardView::makeHero()
{
    auto* hero = new CardPanel(9, tokenColor(Token::brandAccent, 0.1), tokenColor(Token::brandAccent, 0.28), 0.7, this);
    hero->setObjectName(QStringLiteral("dashboardHero"));
    hero->setMinimumHeight(104);
    auto* row = new QHBoxLayout(hero);
    row->setContentsMargins(18, 18, 18, 18);
    row->setSpacing(18);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    heroDot_ = new vantrel::design::StatusDot(vantrel::design::VantrelStatus::off, hero);
    titleRow->addWidget(heroDot_);
    // Wrapped rather than widening the page: the title is the state's
    // sentence, long when Windows mode is off.
    heroTitle_ = styledText(QString(), 19, QFont::Bold, semanticFor(SemanticStyle::primary, *hero), hero, true);
    titleRow->addWidget(heroTitle_, 1);
    texts->addLayout(titleRow);
    heroSummary_ = styledText(QString(), 13, QFont::Normal, semanticFor(SemanticStyle::secondary, *hero), hero, true);
    texts->addWidget(heroSummary_);
    row->addLayout(texts, 1);
    row->addWidget(new DashboardSnapPreview(hero));
    return hero;
}

QWidget* DashboardView::makeSystemStatus()
{
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->addWidget(caption(QStringLiteral("SYSTEM STATUS"), section));
    header->addStretch(1);
    refresh_ = new QPushButton(QStringLiteral("\u21BB Refresh"), section);
    // Names the button without the arrow, which a screen reader would otherwise get as part of the
    // text.
    refresh_->setAccessibleName(QStringLiteral("Refresh"));
    refresh_->setFlat(true);
    refresh_->setFont(systemFont(11, QFont::Medium));
    refresh_->setToolTip(QStringLiteral("Re-check the crash-isolated helpers"));
    // refresh() comes last so that the "checking" texts just set by checkSession() show
    // immediately. Without it the tile would keep its old result until the check came back or the
    // model changed.
    connect(refresh_, &QPushButton::clicked, this, [this] {
        refreshSystemStatus(environment_.guide.model);
        checkSession();
        refresh();
    });
    header->addWidget(refresh_);
    column->addLayout(header);

    // Shown only while the helpers wait for the user's approval; the desktop
    // here starts them without asking, so it stays hidden.
    approvalNotice_ =
        new CardPanel(12, tokenColor(Token::warning, 0.1), tokenColor(Token::warning, 0.3), 0.7, section);
    approvalNotice_->setObjectName(QStringLiteral("launchAgentApprovalNotice"));
    auto* noticeRow = new QHBoxLayout(approvalNotice_);
    noticeRow->setContentsMargins(14, 14, 14, 14);
    noticeRow->setSpacing(12);
    auto* noticeTexts = new QVBoxLayout;
    noticeTexts->setSpacing(3);
    noticeTexts->addWidget(styledText(QStringLiteral("Background helpers need approval"), 15, QFont::DemiBold,
                                      semanticFor(SemanticStyle::primary, *section), approvalNotice_));
    noticeTexts->addWidget(styledText(QStringLiteral("Let Tervalin's helpers start with your session (the desktop's "
                                                     "startup applications) so shortcuts, scrolling, and window "
                                                     "actions keep running."),
                                      11, QFont::Normal, semanticFor(SemanticStyle::secondary, *section),
                                      approvalNotice_, true));
    noticeRow->addLayout(noticeTexts, 1);
    column->addWidget(approvalNotice_);

    auto* grid = new AdaptiveGrid(196, 12, section);
    // The tile callbacks capture this reference by reference, which binds them to the model itself
    // and not to the local name, so they do not dangle when the function returns.
    app::VantrelSettingsModel& model = environment_.guide.model;
    // The positions are fixed: 0 is compatibility, 1 the input agent, 2 the window agent.
    // refresh() and the header's accessors rely on them. This tile gets an empty action.
    tiles_[0] = new DashboardStatusTile(platform::toQString(compatibilityTileTitle), QStringLiteral("desktopcomputer"),
                                        {}, grid);
    // An agent's tile opens the guide of what its status names: it starts
    // the helpers, checks, and says what to look at in the session.
    tiles_[1] = new DashboardStatusTile(QStringLiteral("Input Agent"), QStringLiteral("keyboard"), [this, &model] {
        openGuide(settings::guideKind(settings::permissionToCheck(model, app::inputAgentEntry.key)));
    }, grid);
    tiles_[2] = new DashboardStatusTile(QStringLiteral("Window Agent"), QStringLiteral("rectangle.stack"), [this, &model] {
        openGuide(settings::guideKind(settings::permissionToCheck(model, app::windowAgentEntry.key)));
    }, grid);
    for (DashboardStatusTile* tile : tiles_)
        grid->addItem(tile);
    column->addWidget(grid);
    return section;
}

QWidget* DashboardView::makeFeatures()
{
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(caption(QStringLiteral("FEATURES"), block));
    auto* grid = new AdaptiveGrid(214, 12, block);
    // The cards are made blank and get their content in refresh(). The handler captures the index
    // by value and not a section, so runCard() uses whatever card that place holds when it is
    // clicked.
    for (std::size_t index = 0; index < cards_.size(); ++index) {
        cards_[index] = new FeatureSummaryCard(grid);
        connect(cards_[index], &QAbstractButton::clicked, this, [this, index] { runCard(index); });
        grid->addItem(cards_[index]);
    }
    column->addWidget(grid);
    return block;
}

// Rewrites everything whichever value changed, so it can be called at any time after construction,
// and repeating it with the same state shows the same page.
void DashboardView::refresh()
{
    app::VantrelSettingsModel& model = environment_.guide.model;
    const vantrel::core::VantrelConfig& config = model.config.get();
    // The second fact is true for every status other than granted, not just for a refusal.
    const DashboardFacts facts{config.windowsMode,
                               model.permissionStatus(VantrelPermission::screenRecording)
                                   != PermissionGrantStatus::granted,
                               config.taskbar.enabled, config.pointer.enabled, config.pointer.defaults};
    const HeroTexts hero = heroTexts(facts);
    heroDot_->setStatus(hero.dot);
    heroTitle_->setText(platform::toQString(hero.title));
    heroSummary_->setText(platform::toQString(hero.summary));
    // The list must hold at least as many entries as cards_, which is six: the loop indexes it
    // unchecked and would read past the end of a shorter one.
    const std::vector<FeatureCard> cards = featureCards(facts);
    for (std::size_t index = 0; index < cards_.size(); ++index)
        cards_[index]->setCard(cards[index]);

    tiles_[0]->setTexts(compatibility_);
    tiles_[1]->setTexts(agentTexts(model, app::inputAgentEntry.key));
    tiles_[2]->setTexts(agentTexts(model, app::windowAgentEntry.key));
    approvalNotice_->setVisible(model.launchAgentApprovalRequired.get());

    const std::optional<std::string>& notice = model.configNotice.get();
    noticeText_->setText(notice ? platform::toQString(*notice) : QString());
    notice_->setVisible(notice.has_value());
    // Hidden, not disabled: a notice that cannot go has no button at all.
    dismissNotice_->setVisible(notice.has_value() && model.configPersistenceAllowed());
    const std::optional<std::string>& lastError = model.lastError.get();
    // The same text is not shown twice. With notice "A" and last error "A" the error line is
    // hidden; with last error "B" both lines show; with no notice the error shows by itself.
    const bool repeatsNotice = lastError && notice && *lastError == *notice;
    error_->setText(lastError && !repeatsNotice ? platform::toQString(*lastError) : QString());
    error_->setVisible(lastError && !repeatsNotice);

    // emplace() reports true only for a pair not seen before. An agent running as process 41 is
    // logged at the first refresh and skipped at later ones; restarted as 57, it is logged again.
    // Pairs are not removed, so a return to 41 would go unlogged.
    for (const auto& [key, record] : model.agentHealth.get()) {
        if (logged_.emplace(key, record.processID).second)
            vantrel::core::VantrelLogger::app().notice("Agent health record: " + key + " process "
                                                       + std::to_string(record.processID));
    }
}

// These three read the labels back, so they give what the page shows and not what the model holds
// at the moment.
QString DashboardView::versionText() const { return version_->text(); }
QString DashboardView::heroTitle() const { return heroTitle_->text(); }
QString DashboardView::heroSummary() const { return heroSummary_->text(); }

// Takes the section from the card as the last refresh() left it, but asks the model for the
// permission again. An altTab card without the grant opens the guide and returns, leaving the
// selected section as it was; other cards select their section with no permission check.
void DashboardView::runCard(std::size_t index)
{
    const FeatureCard& card = cards_[index]->card();
    app::VantrelSettingsModel& model = environment_.guide.model;
    // The grant is asked for again when the card is clicked.
    if (card.section == app::SettingsSection::altTab
        && model.permissionStatus(VantrelPermission::screenRecording) != PermissionGrantStatus::granted) {
        openGuide(PermissionGuideKind::screenRecording);
        return;
    }
    model.selectedSection.set(card.section);
}

// Every guide the dashboard opens goes through this one slot, whose kind permissionGuide()
// reports.
void DashboardView::openGuide(PermissionGuideKind kind) { permissionGuide_.open(*this, kind, environment_.guide); }

} // namespace tervalin::onboarding
