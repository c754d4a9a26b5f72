// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/RuntimeShell.h"
#include "Tervalin/App/SettingsSection.h"

#include "Platform/Foundation/Subscription.h"
#include "Platform/UI/WindowBackground.h"
#include "VantrelCore/Config/VantrelConfig.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string_view>

class QStackedLayout;
class QVBoxLayout;

namespace tervalin::settings {
class SettingsSidebar;
}

namespace tervalin::app {

// The settings window: the first-run wizard until onboarding is completed
// (once a wizard is given), else the sidebar and the selected section's
// page, the whole tinted with the accent the user chose. Sections without a
// page of their own say that they are not there yet; the dashboard shows the
// agents' health. Made on first use and kept: closing only hides it. While
// shown it holds the "settings" token that gives the application its
// regular presence.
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
    // The first-run wizard, which fills the window while onboarding is not
    // completed. Without one the sections always show.
    void setWizardFactory(PageFactory factory);

    bool orderFrontExistingWindow() override;
    void present(VantrelSettingsModel& model) override;
    void presentWithoutFocus(VantrelSettingsModel& model) override;

    settings::SettingsSidebar& sidebar() { return *sidebar_; }
    QWidget* currentPage() const { return page_; }
    // The wizard while it fills the window.
    QWidget* wizard() const { return wizard_; }
    // The colour the content is tinted with.
    QColor tint() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build(VantrelSettingsModel& model);
    void showSection(VantrelSettingsModel& model, SettingsSection section);
    void applyConfig(VantrelSettingsModel& model, const vantrel::core::VantrelConfig& config);
    QWidget* makePage(VantrelSettingsModel& model, SettingsSection section);
    bool orderFront(bool takeFocus);
    void makeAndBringForward(VantrelSettingsModel& model, bool takeFocus);
    void bringForward(bool takeFocus);

    std::function<void(std::string_view, bool)> setDockWindow_;
    // Painted by the window, so its first paint at a large scale does not
    // pay for the pages of its fresh buffer one by one.
    platform::WindowBackground background_{*this};
    bool built_ = false;
    bool didPlaceInitialWindow_ = false;
    QStackedLayout* gate_ = nullptr;
    QWidget* split_ = nullptr;
    settings::SettingsSidebar* sidebar_ = nullptr;
    QVBoxLayout* detail_ = nullptr;
    QWidget* page_ = nullptr;
    QWidget* wizard_ = nullptr;
    std::map<SettingsSection, PageFactory> pageFactories_;
    PageFactory wizardFactory_;
    std::optional<SettingsSection> shownSection_;
    platform::Subscription sectionObserver_;
    platform::Subscription configObserver_;
};

} // namespace tervalin::app
