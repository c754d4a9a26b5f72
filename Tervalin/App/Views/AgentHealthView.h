// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/VantrelSettingsModel.h"

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <set>
#include <string>

class QLabel;
class QPushButton;

namespace tervalin::app {

// The dashboard's agent health: one line per agent from its last health
// record, or the problem the model has for it; the load's notice about the
// stored settings, with a button to dismiss it where it may go; and the
// model's last error, unless it only repeats that notice. Each agent that
// starts answering is also logged, once per process it runs as.
class AgentHealthView : public QWidget {
    Q_OBJECT

public:
    explicit AgentHealthView(VantrelSettingsModel& model, QWidget* parent = nullptr);

    // The line shown for an agent key ("input-agent").
    QString lineFor(const std::string& key) const;
    // Every text the dashboard shows now, one per line, in order.
    QString text() const;
    QPushButton& dismissNoticeButton() { return *dismissNotice_; }

private:
    void refresh(const VantrelSettingsModel::AgentHealthMap& health, const VantrelSettingsModel::AgentErrorMap& errors,
                 const std::optional<std::string>& lastError, const std::optional<std::string>& notice);

    VantrelSettingsModel& model_;
    QLabel* inputLine_;
    QLabel* windowLine_;
    QLabel* notice_;
    QPushButton* dismissNotice_;
    QLabel* lastError_;
    std::set<std::pair<std::string, int>> logged_;
    platform::Subscription healthObserver_;
    platform::Subscription errorsObserver_;
    platform::Subscription lastErrorObserver_;
    platform::Subscription noticeObserver_;
};

} // namespace tervalin::app
