// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/InputSettings/PermissionGuideController.h"
#include "Tervalin/InputSettings/Views/PermissionGuideSheet.h"
#include "Tervalin/Settings/TervalinLegal.h"
#include "Tervalin/Settings/Views/LegalDocumentView.h"

#include "Tervalin/App/Lifetime.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace platform {
class Defaults;
}
namespace vantrel::design {
class LargeSwitch;
}

namespace tervalin::onboarding {

class OnboardingPermissionRow;

// What the wizard needs besides the model: the guide's services, the
// application's defaults that hold the record that the licence and the
// privacy policy were seen, the clock that dates it, and what the legal document sheet reads.
struct OnboardingEnvironment {
    input_settings::PermissionGuideServices guide;
    platform::Defaults& defaults;
    std::function<platform::WallTime()> now;
    settings::LegalEnvironment legal;
};

// The first-run walk-through on one card over the backdrop: the welcome
// page with the legal documents and their box, the permissions page with its two rows, and
// the ready page with the large Windows Mode switch and its checklist. It
// keeps no copy of the configuration: the switch goes through the model's
// Windows mode, and "Start using Tervalin" completes onboarding, after which
// the settings window replaces the wizard.
class OnboardingWizardView : public QWidget {
    Q_OBJECT

public:
    explicit OnboardingWizardView(OnboardingEnvironment environment, QWidget* parent = nullptr);
    ~OnboardingWizardView() override;

    int page() const { return page_; }
    bool legalAccepted() const { return legalAccepted_; }
    QCheckBox& legalCheckbox() const { return *legalCheckbox_; }
    QPushButton& backButton() const { return *back_; }
    QPushButton& primaryButton() const { return *primary_; }
    // The page dots' count and the wide one.
    int dotCount() const;
    int currentDot() const { return page_; }
    QPushButton& documentLink(settings::legal::Document document) const;
    OnboardingPermissionRow& accessibilityRow() const { return *accessibilityRow_; }
    OnboardingPermissionRow& screenRecordingRow() const { return *screenRecordingRow_; }
    vantrel::design::LargeSwitch& windowsModeSwitch() const { return *switch_; }
    QLabel& statusLine() const { return *status_; }
    QString pageTitle() const;
    const std::optional<settings::PermissionGuideKind>& permissionGuide() const { return permissionGuide_.kind(); }
    const std::optional<settings::legal::Document>& presentedDocument() const { return presentedDocument_; }
    QWidget* documentSheet() const { return documentSheet_; }

private:
    QWidget* makeWelcomePage();
    QWidget* makePermissionsPage();
    QWidget* makeReadyPage();
    QWidget* makeFooter();
    void showPage(int page);
    void pressPrimary();
    void refresh();
    void openGuide(settings::PermissionGuideKind kind);
    void openDocument(settings::legal::Document document);

    OnboardingEnvironment environment_;
    int page_ = 0;
    bool legalAccepted_ = false;
    input_settings::PermissionGuideSlot permissionGuide_;
    std::optional<settings::legal::Document> presentedDocument_;
    QWidget* documentSheet_ = nullptr;

    QStackedWidget* pages_ = nullptr;
    std::vector<QLabel*> titles_;
    QCheckBox* legalCheckbox_ = nullptr;
    std::vector<std::pair<settings::legal::Document, QPushButton*>> links_;
    OnboardingPermissionRow* accessibilityRow_ = nullptr;
    OnboardingPermissionRow* screenRecordingRow_ = nullptr;
    vantrel::design::LargeSwitch* switch_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* backHolder_ = nullptr;
    QPushButton* back_ = nullptr;
    QWidget* dots_ = nullptr;
    QPushButton* primary_ = nullptr;
    std::vector<platform::Subscription> observers_;
    app::Lifetime lifetime_;
};

} // namespace tervalin::onboarding
