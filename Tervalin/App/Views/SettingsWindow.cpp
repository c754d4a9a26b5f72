// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Views/SettingsWindow.h"

#include "Tervalin/App/Views/AgentHealthView.h"
#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/SettingsAccent.h"
#include "Tervalin/Settings/Views/SettingsColors.h"
#include "Tervalin/Settings/Views/SettingsSidebar.h"

#include "Platform/UI/QtText.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStackedLayout>
#include <QVariant>
#include <QWindow>

#include <utility>

namespace tervalin::app {

namespace {

// Makes the window's widgets on the first request to show it and keeps them in step with the
// settings model from then on. A stack holds the split of sidebar and detail column and, while
// onboarding calls for it, the wizard on top. Two subscriptions carry the model's changes in: a
// new selection goes to showSection, which swaps the page, and a new config goes to applyConfig,
// which sets the tint and adds or removes the wizard. Requests to show end in bringForward, with
// or without focus, and the dock token is taken before showing and given back on close.
std::string frameText(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    return "{{" + std::to_string(frame.x()) + ", " + std::to_string(frame.y()) + "}, {" + std::to_string(frame.width())
         + ", " + std::to_string(frame.height()) + "}}";
}

} // namespace

SettingsWindow::SettingsWindow(std::function<void(std::string_view, bool)> setDockWindow)
    : QWidget(nullptr, Qt::Window), setDockWindow_(std::move(setDockWindow))
{
    setObjectName(QStringLiteral("VantrelSettingsWindow"));
    setWindowTitle(QStringLiteral("Tervalin"));
    setMinimumSize(minimumWidth, minimumHeight);
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::build(VantrelSettingsModel& model)
{
    // Set before any page is made, so a request to show that arrives during the build does not
    // start a second one.
    built_ = true;
    gate_ = new QStackedLayout(this);
    gate_->setContentsMargins(0, 0, 0, 0);
    split_ = new QWidget(this);
    auto* columns = new QHBoxLayout(split_);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    sidebar_ = new settings::SettingsSidebar(model, split_);
    columns->addWidget(sidebar_);
    detail_ = new QVBoxLayout;
    detail_->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the detail column all the width the sidebar leaves.
    columns->addLayout(detail_, 1);
    gate_->addWidget(split_);

    // Called by hand so the window has its page, tint and wizard even if subscribing does not
    // report the current values. The factories must be in place by now, since this already asks
    // for a page.
    showSection(model, model.selectedSection.get().value_or(SettingsSection::dashboard));
    applyConfig(model, model.config.get());
    // The callbacks hold `model` by reference, so it must outlive these subscriptions. As build
    // runs once, a later present with another model does not rebind them.
    sectionObserver_ = model.selectedSection.subscribe([this, &model](const std::optional<SettingsSection>& section) {
        showSection(model, section.value_or(SettingsSection::dashboard));
    });
    configObserver_ = model.config.subscribe(
        [this, &model](const vantrel::core::VantrelConfig& config) { applyConfig(model, config); });
    resize(defaultWidth, defaultHeight);
    vantrel::core::VantrelLogger::app().notice("Settings window created; frame=" + frameText(*this));
}

void SettingsWindow::setPageFactory(SettingsSection section, PageFactory factory)
{
    pageFactories_[section] = std::move(factory);
}

void SettingsWindow::setWizardFactory(PageFactory factory) { wizardFactory_ = std::move(factory); }

QWidget* SettingsWindow::makePage(VantrelSettingsModel& model, SettingsSection section)
{
    // A given factory comes first, so one set for the dashboard replaces the health view. The page
    // comes back without a layout; showSection gives it its parent.
    if (const auto factory = pageFactories_.find(section); factory != pageFactories_.end())
        return factory->second(model);
    if (section == SettingsSection::dashboard)
        return new AgentHealthView(model);
    const std::string_view name = title(section);
    auto* page = new QLabel(
        QStringLiteral("%1 settings are not available in this version yet.").arg(platform::toQString(name)));
    page->setAlignment(Qt::AlignCenter);
    return page;
}

// Each selection gets its page made anew, so the page starts from its own
// initial state on every visit.
void SettingsWindow::showSection(VantrelSettingsModel& model, SettingsSection section)
{
    // shownSection_ is empty at first, so the first call goes through even for the dashboard.
    // Choosing the shown section again keeps its page and whatever state it has.
    if (section == shownSection_)
        return;
    QWidget* previous = page_;
    page_ = makePage(model, section);
    page_->setParent(split_);
    detail_->addWidget(page_);
    if (previous) {
        detail_->removeWidget(previous);
        // Taking a widget out of a layout neither hides it nor changes its parent, so the old page
        // would stay visible until it is deleted. The deletion waits for the event loop because
        // the selection may have changed from within that page's own handler.
        previous->hide();
        previous->deleteLater();
    }
    shownSection_ = section;
}

QColor SettingsWindow::tint() const { return palette().color(QPalette::Highlight); }

void SettingsWindow::applyConfig(VantrelSettingsModel& model, const vantrel::core::VantrelConfig& config)
{
    const QColor tint = settings::tintColor(settings::accentTint(config.appearance.accent));
    // The palette is where the current tint is kept, and tint() reads it back from there.
    // Comparing first spares the child widgets a palette change when some other setting changed.
    if (palette().color(QPalette::Highlight) != tint) {
        QPalette tinted = palette();
        tinted.setColor(QPalette::Highlight, tint);
        tinted.setColor(QPalette::Link, tint);
        setPalette(tinted);
    }

    // A config change while the wizard is up matches neither branch, so the wizard keeps its
    // progress. Once `completed` turns true it is removed, and if it turns false again a new one
    // is made.
    const bool showWizard = wizardFactory_ && !config.onboarding.completed;
    if (showWizard && !wizard_) {
        wizard_ = wizardFactory_(model);
        wizard_->setParent(this);
        gate_->addWidget(wizard_);
        gate_->setCurrentWidget(wizard_);
    } else if (!showWizard && wizard_) {
        // The split becomes current before the wizard leaves, so the stack does not have to pick a
        // replacement itself.
        gate_->setCurrentWidget(split_);
        gate_->removeWidget(wizard_);
        wizard_->hide();
        wizard_->deleteLater();
        wizard_ = nullptr;
    }
}

bool SettingsWindow::orderFrontExistingWindow() { return orderFront(true); }

void SettingsWindow::present(VantrelSettingsModel& model) { makeAndBringForward(model, true); }

void SettingsWindow::presentWithoutFocus(VantrelSettingsModel& model)
{
    if (!orderFront(false))
        makeAndBringForward(model, false);
}

bool SettingsWindow::orderFront(bool takeFocus)
{
    // Checked before anything is touched: on false no token has been taken, and the caller can
    // fall back to makeAndBringForward, as presentWithoutFocus does.
    if (!built_ || width() < minimumWidth || height() < minimumHeight)
        return false;
    setDockWindow_("settings", true);
    // show() alone keeps the minimized state, so that state is cleared first.
    if (isMinimized())
        showNormal();
    bringForward(takeFocus);
    vantrel::core::VantrelLogger::app().notice("Existing settings window ordered front; frame=" + frameText(*this)
                                               + ", visible=" + std::to_string(isVisible())
                                               + ", key=" + std::to_string(isActiveWindow()));
    return true;
}

void SettingsWindow::makeAndBringForward(VantrelSettingsModel& model, bool takeFocus)
{
    setDockWindow_("settings", true);
    if (!built_)
        build(model);
    // A window too small to use goes back to the default size and is centred again, because its
    // old position belonged to another size.
    if (width() < minimumWidth || height() < minimumHeight) {
        resize(defaultWidth, defaultHeight);
        didPlaceInitialWindow_ = false;
    }
    if (!didPlaceInitialWindow_) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = geometry();
            // Centres within the area that panels leave free. With 1920 by 1080 free at the
            // origin, a 1120 by 720 window lands at (400, 180). Later showings keep the place the
            // user gave it.
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        didPlaceInitialWindow_ = true;
    }
    bringForward(takeFocus);
    vantrel::core::VantrelLogger::app().notice("Settings window ordered front; frame=" + frameText(*this)
                                               + ", visible=" + std::to_string(isVisible())
                                               + ", key=" + std::to_string(isActiveWindow()));
}

void SettingsWindow::bringForward(bool takeFocus)
{
    if (takeFocus) {
        show();
        raise();
        activateWindow();
        return;
    }
    // The window manager gives a window the focus as it maps it unless the
    // window says that no user asked for it, which Qt does (a user time of
    // 0) for a window it shows with this property; Qt reads it as it shows
    // the window, so it holds for this showing only.
    create();
    // A widget has no window handle until create() has made the native window, and the property
    // must be on it before show().
    QWindow* const window = windowHandle();
    window->setProperty("_q_showWithoutActivating", true);
    show();
    // An invalid QVariant removes the property, so a later present can take the focus as usual.
    window->setProperty("_q_showWithoutActivating", QVariant());
    raise();
}

void SettingsWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    background_.paint(painter, event->region());
}

void SettingsWindow::closeEvent(QCloseEvent* event)
{
    // Never closed, only hidden: the next request shows the same window.
    event->ignore();
    // An ignored close leaves the window on screen, so it has to be hidden here.
    hide();
    setDockWindow_("settings", false);
}

} // namespace tervalin::app
