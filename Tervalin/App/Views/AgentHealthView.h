#pragma once

#include "Tervalin/App/VantrelSettingsModel.h"

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <set>
#include <string>

class QLabel;

namespace tervalin::app {

// The dashboard's agent health: one line per agent from its last health
// record, or the problem the model has for it, and the model's last error.
// Each agent that starts answering is also logged, once per process it
// runs as.
class AgentHealthView : public QWidget {
    Q_OBJECT

public:
    explicit AgentHealthView(VantrelSettingsModel& model, QWidget* parent = nullptr);

    // The line shown for an agent key ("input-agent").
    QString lineFor(const std::string& key) const;

private:
    void refresh(const VantrelSettingsModel::AgentHealthMap& health, const VantrelSettingsModel::AgentErrorMap& errors,
                 const std::optional<std::string>& lastError);

    VantrelSettingsModel& model_;
    QLabel* inputLine_;
    QLabel* windowLine_;
    QLabel* lastError_;
    std::set<std::pair<std::string, int>> logged_;
    platform::Subscription healthObserver_;
    platform::Subscription errorsObserver_;
    platform::Subscription lastErrorObserver_;
};

} // namespace tervalin::app
