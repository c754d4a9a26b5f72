// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/InputSettings/PermissionGuideController.h"
#include "Tervalin/InputSettings/Views/PermissionGuideSheet.h"
#include "Tervalin/Onboarding/SystemStatusTexts.h"

#include "Tervalin/App/Lifetime.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace platform {
class DesktopSessionCheck;
}
namespace vantrel::design {
class StatusDot;
}

namespace tervalin::onboarding {

class DashboardStatusTile;
class FeatureSummaryCard;

// What the dashboard needs besides the model: the guide's services, the
// desktop session's check for the compatibility tile, shared with the looks
// that use it on a thread nothing joins, and the version text of its header.
struct DashboardEnvironment {
    input_settings::PermissionGuideServices guide;
    std::shared_ptr<const platform::DesktopSessionCheck> session;
    std::function<std::string()> versionText;
};

// The settings window's first page: the header with the version, the hero
// that says whether Windows mode is on, the system status (the desktop's
// compatibility and both agents, with Refresh and the Login Items notice),
// the six feature cards, the load's notice about the stored settings, and
// the model's last error. It changes nothing itself: its actions select a
// section or open the permission guide. Each agent that starts answering
// is logged, once per process it runs as.
class DashboardView : public QWidget {
    Q_OBJECT

public:
    explicit DashboardView(DashboardEnvironment environment, QWidget* parent = nullptr);
    ~DashboardView() override;

    QString versionText() const;
    QString heroTitle() const;
    QString heroSummary() const;
    vantrel::design::StatusDot& heroDot() const { return *heroDot_; }
    const std::array<FeatureSummaryCard*, 6>& cards() const { return cards_; }
    DashboardStatusTile& compatibilityTile() const { return *tiles_[0]; }
    DashboardStatusTile& inputAgentTile() const { return *tiles_[1]; }
    DashboardStatusTile& windowAgentTile() const { return *tiles_[2]; }
    QPushButton& refreshButton() const { return *refresh_; }
    QWidget& approvalNotice() const { return *approvalNotice_; }
    QLabel& errorLine() const { return *error_; }
    QWidget& configNotice() const { return *notice_; }
    QPushButton& dismissNoticeButton() const { return *dismissNotice_; }
    const std::optional<settings::PermissionGuideKind>& permissionGuide() const { return permissionGuide_.kind(); }

private:
    QWidget* makeHero();
    QWidget* makeSystemStatus();
    QWidget* makeFeatures();
    void refresh();
    void runCard(std::size_t index);
    void openGuide(settings::PermissionGuideKind kind);

    DashboardEnvironment environment_;
    input_settings::PermissionGuideSlot permissionGuide_;
    QLabel* version_ = nullptr;
    vantrel::design::StatusDot* heroDot_ = nullptr;
    QLabel* heroTitle_ = nullptr;
    QLabel* heroSummary_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QWidget* approvalNotice_ = nullptr;
    std::array<DashboardStatusTile*, 3> tiles_{};
    // The session is asked when the dashboard is made and on Refresh only,
    // on a queue of its own: on X11 each check opens a connection of its
    // own and waits for the display's answers.
    void checkSession();
    std::shared_ptr<platform::Queue> sessionChecks_;
    StatusTileTexts compatibility_;
    std::array<FeatureSummaryCard*, 6> cards_{};
    QWidget* notice_ = nullptr;
    QLabel* noticeText_ = nullptr;
    QPushButton* dismissNotice_ = nullptr;
    QLabel* error_ = nullptr;
    std::set<std::pair<std::string, int>> logged_;
    std::vector<platform::Subscription> observers_;
    app::Lifetime lifetime_;
};

} // namespace tervalin::onboarding
