/*
 * Builds a column with the product name, the Windows mode text and a row of action buttons, then
 * rewrites that text as the model's config changes; the buttons themselves are settled once, in
 * the constructor.
 */
#include "Tervalin/App/Views/TrayFlyout.h"

#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelDesign/DesignLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tervalin::app {

using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::VantrelDesignToken;

TrayFlyout::TrayFlyout(VantrelSettingsModel& model, TrayFlyoutActions actions, QWidget* parent)
    : QWidget(parent), state_(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    column->addWidget(new DesignLabel(QStringLiteral("Tervalin"), VantrelDesignToken::Font::headline,
                                      DesignColor::semantic(vantrel::design::SemanticStyle::primary), this));
    column->addWidget(state_);
    column->addStretch(1);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // An empty action adds no button, and those that remain share the row's width, each with
    // stretch 1.
    const auto add = [&](const char* title, std::function<void()> action) {
        if (!action)
            return;
        auto* button = new QPushButton(QString::fromUtf8(title), this);
        button->setToolTip(button->text());
        connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
        row->addWidget(button, 1);
    };
    add("Settings", actions.openSettings);
    add("Launcher", actions.openLauncher);
    // With screenshots disabled the choice yields an empty function, so Capture is left out. The
    // setting is read only here: a later change neither adds nor removes the button.
    add("Capture", model.config.get().screenshot.enabled ? actions.captureScreenshot : nullptr);
    add("Tasks", actions.openTaskManager);
    add("Tray", actions.openTraySettings);
    add("Quit", actions.quit);
    column->addLayout(row);

    showState(model.config.get().windowsMode);
    // The callback uses this flyout, so its subscription is held in a member, not in a local.
    configObserver_ = model.config.subscribe([this](const vantrel::core::VantrelConfig& config) {
        showState(config.windowsMode);
    });
}

void TrayFlyout::showState(bool windowsMode)
{
    state_->setText(windowsMode ? QStringLiteral("Windows Mode on") : QStringLiteral("Windows Mode off"));
}

} // namespace tervalin::app
