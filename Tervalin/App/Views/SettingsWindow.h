#pragma once

#include "Tervalin/App/RuntimeShell.h"
#include "Tervalin/App/SettingsSection.h"

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string_view>

class QListWidget;
class QStackedWidget;

namespace tervalin::app {

class AgentHealthView;

// The settings window: the sections in a sidebar and, for now, the
// dashboard's agent health and the pages given to it; the other sections
// say that they are not there yet. Made on first use and kept: closing only
// hides it. While shown it holds the "settings" token that gives the
// application its regular presence.
class SettingsWindow final : public QWidget, public SettingsWindowHost {
    Q_OBJECT

public:
    static constexpr int defaultWidth = 1120;
    static constexpr int defaultHeight = 720;
    static constexpr int minimumWidth = 860;
    static constexpr int minimumHeight = 560;

    // `setDockWindow` is the runtime's token switch.
    explicit SettingsWindow(std::function<void(std::string_view, bool)> setDockWindow);
    ~SettingsWindow() override;

    // Makes the page of `section` anew each time the section is chosen, so
    // the page reads its state afresh on every visit. Set before the window
    // is first presented.
    using PageFactory = std::function<QWidget*(VantrelSettingsModel&)>;
    void setPageFactory(SettingsSection section, PageFactory factory);

    bool orderFrontExistingWindow() override;
    void present(VantrelSettingsModel& model) override;

    QListWidget& sidebar() { return *sidebar_; }
    QWidget* currentPage() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build(VantrelSettingsModel& model);
    void showSection(VantrelSettingsModel& model, SettingsSection section);
    void bringForward();

    std::function<void(std::string_view, bool)> setDockWindow_;
    bool built_ = false;
    bool didPlaceInitialWindow_ = false;
    QListWidget* sidebar_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    AgentHealthView* health_ = nullptr;
    std::map<SettingsSection, PageFactory> pageFactories_;
    std::optional<SettingsSection> shownSection_;
    platform::Subscription sectionObserver_;
};

} // namespace tervalin::app
