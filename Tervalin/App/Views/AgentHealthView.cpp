// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Views/AgentHealthView.h"

#include "Tervalin/App/AgentTable.h"

#include "Platform/UI/PlainText.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tervalin::app {

namespace {

// Shows two helper agents, a settings notice and the last error as text lines, and keeps them
// current. The constructor builds the labels and subscribes to four model values; a change in one
// of them runs refresh, which rewrites all the lines. An observer passes on the value it was
// handed and reads the other three from the model. Both agent lines get their wording from
// describe.
QString agentName(std::string_view key)
{
    return key == inputAgentEntry.key ? QStringLiteral("Input Helper") : QStringLiteral("Window Helper");
}

// An error wins over a health record, even when the map still holds one; with neither, the agent
// is shown as waiting. A record with process 41, version 2.0, build 7, protocol 3 and 12 seconds
// gives "running, process 41, version 2.0 (7), protocol 3, up 12 s" after the name.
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
    // An arg call fills the lowest numbered markers left, so the calls must keep the markers'
    // order; the two strings go in one call and fill %2 and %3 together. The name is joined after
    // the filling, so it takes no part in it.
    return name + QStringLiteral(": running, process %1, version %2 (%3), protocol %4, up %5 s")
                      .arg(value.processID)
                      .arg(QString::fromStdString(value.appVersion), QString::fromStdString(value.build))
                      .arg(value.protocolVersion)
                      .arg(static_cast<qlonglong>(value.uptimeSeconds));
}

} // namespace

// The view keeps a reference to the model and reads it in later refreshes, so the model must
// outlive the view.
AgentHealthView::AgentHealthView(VantrelSettingsModel& model, QWidget* parent)
    : QWidget(parent), model_(model), inputLine_(new QLabel(this)), windowLine_(new QLabel(this)),
      notice_(new QLabel(this)), dismissNotice_(new QPushButton(QStringLiteral("Dismiss"), this)),
      lastError_(new QLabel(this))
{
    // The lines hold what the helpers sent and errors that may quote a
    // window's title: shown as they are, never as markup.
    for (QLabel* line : {inputLine_, windowLine_, notice_, lastError_})
        platform::showPlainText(*line);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Helpers"), this);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    column->addWidget(title);
    column->addWidget(inputLine_);
    column->addWidget(windowLine_);
    notice_->setWordWrap(true);
    auto* noticeRow = new QHBoxLayout;
    noticeRow->addWidget(notice_, 1);
    noticeRow->addWidget(dismissNotice_, 0, Qt::AlignTop);
    column->addLayout(noticeRow);
    // The click changes no label itself: the notice goes when the model's configNotice changes and
    // its observer runs refresh.
    connect(dismissNotice_, &QPushButton::clicked, this, [this] { model_.dismissConfigNotice(); });
    lastError_->setWordWrap(true);
    column->addWidget(lastError_);
    column->addStretch(1);

    // Each observer hears the new value before the model stores it.
    healthObserver_ = model.agentHealth.subscribe([this](const VantrelSettingsModel::AgentHealthMap& health) {
        refresh(health, model_.agentHealthErrors.get(), model_.lastError.get(), model_.configNotice.get());
    });
    errorsObserver_ = model.agentHealthErrors.subscribe([this](const VantrelSettingsModel::AgentErrorMap& errors) {
        refresh(model_.agentHealth.get(), errors, model_.lastError.get(), model_.configNotice.get());
    });
    lastErrorObserver_ = model.lastError.subscribe([this](const std::optional<std::string>& text) {
        refresh(model_.agentHealth.get(), model_.agentHealthErrors.get(), text, model_.configNotice.get());
    });
    noticeObserver_ = model.configNotice.subscribe([this](const std::optional<std::string>& notice) {
        refresh(model_.agentHealth.get(), model_.agentHealthErrors.get(), model_.lastError.get(), notice);
    });
    // Fills the lines from the model's present values, so that they don't wait for a first change.
    refresh(model.agentHealth.get(), model.agentHealthErrors.get(), model.lastError.get(), model.configNotice.get());
}

// A key other than the input agent's gives the window agent's line; there is no answer for an
// unknown key.
QString AgentHealthView::lineFor(const std::string& key) const
{
    return key == inputAgentEntry.key ? inputLine_->text() : windowLine_->text();
}

// Follows the order of the layout and leaves out empty labels, so a missing notice or error makes
// no blank line.
QString AgentHealthView::text() const
{
    QStringList lines;
    for (const QLabel* label : {inputLine_, windowLine_, notice_, lastError_}) {
        if (!label->text().isEmpty())
            lines << label->text();
    }
    return lines.join(QLatin1Char('\n'));
}

// Sets all the lines whichever value changed, because the error line depends on the notice as well
// as on the error.
void AgentHealthView::refresh(const VantrelSettingsModel::AgentHealthMap& health,
                              const VantrelSettingsModel::AgentErrorMap& errors,
                              const std::optional<std::string>& lastError, const std::optional<std::string>& notice)
{
    inputLine_->setText(describe(inputAgentEntry.key, health, errors));
    windowLine_->setText(describe(windowAgentEntry.key, health, errors));
    notice_->setText(notice ? QString::fromStdString(*notice) : QString());
    notice_->setVisible(notice.has_value());
    // Hidden, not disabled: a notice that cannot go has no button at all.
    dismissNotice_->setVisible(notice.has_value() && model_.configPersistenceAllowed());
    // Both must be present to count as a repeat. With the same text in both, the notice keeps it
    // and the error line is emptied; once the notice goes, the next refresh shows the error again.
    const bool repeatsNotice = lastError && notice && *lastError == *notice;
    lastError_->setText(lastError && !repeatsNotice ? QString::fromStdString(*lastError) : QString());
    for (const auto& [key, record] : health) {
        // The insertion succeeds once per key and process: repeated records from process 41 log
        // one line, and a restart as process 57 logs another.
        if (logged_.emplace(key, record.processID).second)
            vantrel::core::VantrelLogger::app().notice("Agent health record: " + key + " process "
                                                       + std::to_string(record.processID));
    }
}

} // namespace tervalin::app
