#include "Tervalin/App/Views/SettingsWindow.h"

#include "Tervalin/App/Views/AgentHealthView.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QStackedWidget>

#include <utility>

namespace tervalin::app {

namespace {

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
    built_ = true;
    auto* layout = new QHBoxLayout(this);
    sidebar_ = new QListWidget(this);
    sidebar_->setFixedWidth(220);
    pages_ = new QStackedWidget(this);
    for (const SettingsSection section : allSettingsSections) {
        const QString sectionTitle = QString::fromUtf8(title(section).data(), static_cast<int>(title(section).size()));
        sidebar_->addItem(sectionTitle);
        if (section == SettingsSection::dashboard) {
            health_ = new AgentHealthView(model, pages_);
            pages_->addWidget(health_);
        } else {
            auto* page =
                new QLabel(QStringLiteral("%1 settings are not available in this version yet.").arg(sectionTitle), pages_);
            page->setAlignment(Qt::AlignCenter);
            pages_->addWidget(page);
        }
    }
    layout->addWidget(sidebar_);
    layout->addWidget(pages_, 1);

    showSection(model, model.selectedSection.get().value_or(SettingsSection::dashboard));
    sectionObserver_ = model.selectedSection.subscribe([this, &model](const std::optional<SettingsSection>& section) {
        showSection(model, section.value_or(SettingsSection::dashboard));
    });
    connect(sidebar_, &QListWidget::currentRowChanged, this, [&model](int row) {
        if (row < 0 || row >= static_cast<int>(allSettingsSections.size()))
            return;
        const SettingsSection chosen = allSettingsSections.at(static_cast<std::size_t>(row));
        if (model.selectedSection.get() != chosen)
            model.selectedSection.set(chosen);
    });
    resize(defaultWidth, defaultHeight);
    vantrel::core::VantrelLogger::app().notice("Settings window created; frame=" + frameText(*this));
}

void SettingsWindow::setPageFactory(SettingsSection section, PageFactory factory)
{
    pageFactories_[section] = std::move(factory);
}

void SettingsWindow::showSection(VantrelSettingsModel& model, SettingsSection section)
{
    const int row = static_cast<int>(section);
    if (section != shownSection_) {
        if (const auto factory = pageFactories_.find(section); factory != pageFactories_.end()) {
            QWidget* previous = pages_->widget(row);
            QWidget* page = factory->second(model);
            pages_->insertWidget(row, page);
            pages_->removeWidget(previous);
            previous->deleteLater();
        }
        shownSection_ = section;
    }
    sidebar_->setCurrentRow(row);
    pages_->setCurrentIndex(row);
}

QWidget* SettingsWindow::currentPage() const { return pages_ ? pages_->currentWidget() : nullptr; }

bool SettingsWindow::orderFrontExistingWindow()
{
    if (!built_ || width() < minimumWidth || height() < minimumHeight)
        return false;
    setDockWindow_("settings", true);
    if (isMinimized())
        showNormal();
    bringForward();
    vantrel::core::VantrelLogger::app().notice("Existing settings window ordered front; frame=" + frameText(*this)
                                               + ", visible=" + std::to_string(isVisible())
                                               + ", key=" + std::to_string(isActiveWindow()));
    return true;
}

void SettingsWindow::present(VantrelSettingsModel& model)
{
    setDockWindow_("settings", true);
    if (!built_)
        build(model);
    if (width() < minimumWidth || height() < minimumHeight) {
        resize(defaultWidth, defaultHeight);
        didPlaceInitialWindow_ = false;
    }
    if (!didPlaceInitialWindow_) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = geometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        didPlaceInitialWindow_ = true;
    }
    bringForward();
    vantrel::core::VantrelLogger::app().notice("Settings window ordered front; frame=" + frameText(*this)
                                               + ", visible=" + std::to_string(isVisible())
                                               + ", key=" + std::to_string(isActiveWindow()));
}

void SettingsWindow::bringForward()
{
    show();
    raise();
    activateWindow();
}

void SettingsWindow::closeEvent(QCloseEvent* event)
{
    // Never closed, only hidden: the next request shows the same window.
    event->ignore();
    hide();
    setDockWindow_("settings", false);
}

} // namespace tervalin::app
