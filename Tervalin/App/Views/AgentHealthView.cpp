#include "Tervalin/App/Views/AgentHealthView.h"

#include "Tervalin/App/AgentTable.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tervalin::app {

namespace {

QString agentName(std::string_view key)
{
    return key == inputAgentEntry.key ? QStringLiteral("Input Helper") : QStringLiteral("Window Helper");
}

QString describe(std::string_view key, const VantrelSettingsModel::AgentHealthMap& health,
                 const VantrelSettingsModel::AgentErrorMap& errors)
{
    const QString name = agentName(key);
    if (const auto error = errors.find(key); error != errors.end())
        return name + QStringLiteral(": ") + QString::fromStdString(error->second);
    const auto record = health.find(key);
    if (record == health.end())
        return name + QStringLiteral(": waiting for an answer");
    const auto& value = record->second;
    return name + QStringLiteral(": running, process %1, version %2 (%3), protocol %4, up %5 s")
                      .arg(value.processID)
                      .arg(QString::fromStdString(value.appVersion), QString::fromStdString(value.build))
                      .arg(value.protocolVersion)
                      .arg(static_cast<qlonglong>(value.uptimeSeconds));
}

} // namespace

AgentHealthView::AgentHealthView(VantrelSettingsModel& model, QWidget* parent)
    : QWidget(parent), model_(model), inputLine_(new QLabel(this)), windowLine_(new QLabel(this)),
      lastError_(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Helpers"), this);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    column->addWidget(title);
    column->addWidget(inputLine_);
    column->addWidget(windowLine_);
    lastError_->setWordWrap(true);
    column->addWidget(lastError_);
    column->addStretch(1);

    // Each observer hears the new value before the model stores it.
    healthObserver_ = model.agentHealth.subscribe([this](const VantrelSettingsModel::AgentHealthMap& health) {
        refresh(health, model_.agentHealthErrors.get(), model_.lastError.get());
    });
    errorsObserver_ = model.agentHealthErrors.subscribe([this](const VantrelSettingsModel::AgentErrorMap& errors) {
        refresh(model_.agentHealth.get(), errors, model_.lastError.get());
    });
    lastErrorObserver_ = model.lastError.subscribe([this](const std::optional<std::string>& text) {
        refresh(model_.agentHealth.get(), model_.agentHealthErrors.get(), text);
    });
    refresh(model.agentHealth.get(), model.agentHealthErrors.get(), model.lastError.get());
}

QString AgentHealthView::lineFor(const std::string& key) const
{
    return key == inputAgentEntry.key ? inputLine_->text() : windowLine_->text();
}

void AgentHealthView::refresh(const VantrelSettingsModel::AgentHealthMap& health,
                              const VantrelSettingsModel::AgentErrorMap& errors,
                              const std::optional<std::string>& lastError)
{
    inputLine_->setText(describe(inputAgentEntry.key, health, errors));
    windowLine_->setText(describe(windowAgentEntry.key, health, errors));
    lastError_->setText(lastError ? QString::fromStdString(*lastError) : QString());
    for (const auto& [key, record] : health) {
        if (logged_.emplace(key, record.processID).second)
            vantrel::core::VantrelLogger::app().notice("Agent health record: " + key + " process "
                                                       + std::to_string(record.processID));
    }
}

} // namespace tervalin::app
