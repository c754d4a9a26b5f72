// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/Views/PerformanceTabView.h"

#include "Tervalin/TaskManager/Views/MetricGraph.h"

#include "Platform/UI/PlainText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tervalin::app {
namespace {

// Builds a column of metric buttons beside a detail pane and fills both from one sample history.
// The constructor makes the widgets that stay, then subscribes to the history; each published
// history, and each call of select, goes through redraw, which sets the texts, graphs and colours
// again. The small statistics under the large graph are the exception: redraw deletes and rebuilds
// them, as they depend on the chosen metric. The sampler is held by reference and is neither
// started nor stopped here.
QColor accentOf(Metric metric)
{
    const auto& look = lookOf(metric);
    return QColor::fromRgbF(static_cast<float>(look.red), static_cast<float>(look.green),
                            static_cast<float>(look.blue));
}

QLabel* label(QWidget* parent, double points, QFont::Weight weight)
{
    // Figures read from the system: a device's name among them.
    auto* text = new QLabel(parent);
    // A QLabel left at its default format guesses whether a text is markup, so the format is
    // settled here, before a caller sets the first text.
    platform::showPlainText(*text);
    QFont font = text->font();
    font.setPointSizeF(points);
    font.setWeight(weight);
    text->setFont(font);
    return text;
}

} // namespace

PerformanceTabView::PerformanceTabView(SystemMetricsMonitor& metrics, unsigned coreCount, QWidget* parent)
    : QWidget(parent), metrics_(metrics), coreCount_(coreCount)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* side = new QScrollArea(this);
    side->setFixedWidth(168);
    side->setWidgetResizable(true);
    side->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(side);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    for (const auto& look : metricTable()) {
        // The metric's enumerator value is the index, here and in redraw, so each metric in the
        // table must have a value below the six entries of rows_.
        Row& row = rows_[static_cast<std::size_t>(look.metric)];
        row.button = new QPushButton(list);
        row.button->setFlat(true);
        row.button->setObjectName(QString::fromUtf8(look.name));
        // A push button takes its size hint from its own text and icon, not from a layout inside
        // it. The height is therefore given: 30 for the graph plus margins of 7 above and 7 below
        // make 44.
        row.button->setMinimumHeight(44);
        auto* inside = new QHBoxLayout(row.button);
        inside->setContentsMargins(9, 7, 9, 7);
        inside->setSpacing(8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        row.name = label(row.button, 12, QFont::Medium);
        row.name->setText(QString::fromUtf8(look.name));
        row.value = label(row.button, 10, QFont::Normal);
        texts->addWidget(row.name);
        texts->addWidget(row.value);
        inside->addLayout(texts);
        inside->addStretch(1);
        row.graph = new MetricGraph(60, false, row.button);
        row.graph->setFixedSize(56, 30);
        inside->addWidget(row.graph);
        // The click handler outlives the loop, so it captures a copy of the metric and not `look`.
        const Metric metric = look.metric;
        connect(row.button, &QPushButton::clicked, this, [this, metric] { select(metric); });
        column->addWidget(row.button);
    }
    column->addStretch(1);
    side->setWidget(list);
    layout->addWidget(side);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    layout->addWidget(divider);

    auto* detail = new QWidget(this);
    auto* pane = new QVBoxLayout(detail);
    pane->setContentsMargins(18, 18, 18, 18);
    pane->setSpacing(14);
    // This stretch and the one at the end of the pane share the spare height, which keeps the
    // content centred vertically.
    pane->addStretch(1);
    auto* header = new QHBoxLayout;
    detailName_ = label(detail, 18, QFont::DemiBold);
    detailValue_ = label(detail, 22, QFont::DemiBold);
    detailValue_->setObjectName(QStringLiteral("currentValue"));
    header->addWidget(detailName_);
    header->addStretch(1);
    header->addWidget(detailValue_);
    pane->addLayout(header);
    detailGraph_ = new MetricGraph(60, true, detail);
    detailGraph_->setFixedHeight(200);
    pane->addWidget(detailGraph_);
    statsHolder_ = new QWidget(detail);
    stats_ = new QHBoxLayout(statsHolder_);
    stats_->setContentsMargins(0, 0, 0, 0);
    stats_->setSpacing(28);
    pane->addWidget(statsHolder_);
    pane->addStretch(1);
    layout->addWidget(detail, 1);

    // Subscribing comes after the widgets are built, because redraw writes to the rows, the detail
    // labels and the statistics layout. The direct call then shows the history gathered so far
    // without waiting for the next sample.
    published_ = metrics_.history().subscribe([this](const auto& history) { redraw(history); });
    redraw(metrics_.history().get());
}

void PerformanceTabView::select(Metric metric)
{
    selected_ = metric;
    // Redraws from the history already held, so the choice shows at once and not at the next
    // sample.
    redraw(metrics_.history().get());
}

QString PerformanceTabView::headerText() const { return detailValue_->text(); }

QStringList PerformanceTabView::statsTexts() const
{
    QStringList texts;
    // The search goes through all levels below the holder, so the list alternates caption and
    // figure: name, value, name, value.
    for (const auto* text : statsHolder_->findChildren<QLabel*>())
        texts << text->text();
    return texts;
}

void PerformanceTabView::redraw(const std::vector<SystemMetricsSample>& history)
{
    // With no samples yet, a default-constructed sample supplies the texts and statistics.
    const SystemMetricsSample latest = history.empty() ? SystemMetricsSample{} : history.back();
    for (const auto& look : metricTable()) {
        Row& row = rows_[static_cast<std::size_t>(look.metric)];
        const QColor accent = accentOf(look.metric);
        const auto values = metricValues(look.metric, history);
        row.value->setText(QString::fromStdString(currentText(look.metric, latest)));
        // The scale is worked out from the same values that are drawn, separately for each metric.
        row.graph->setSeries(values, metricScale(look.metric, values), accent);
        QColor tint = accent;
        tint.setAlphaF(0.16F);
        // HexArgb keeps the alpha in the colour's text; the plain name would drop it and make the
        // tint opaque.
        row.button->setStyleSheet(look.metric == selected_
                                      ? QStringLiteral("QPushButton { background: %1; border-radius: 8px; }")
                                            .arg(tint.name(QColor::HexArgb))
                                      : QStringLiteral("QPushButton { background: transparent; border: none; }"));
    }
    const QColor accent = accentOf(selected_);
    detailName_->setText(QString::fromUtf8(lookOf(selected_).name));
    detailValue_->setText(QString::fromStdString(currentText(selected_, latest)));
    detailValue_->setStyleSheet(QStringLiteral("color: %1;").arg(accent.name()));
    const auto values = metricValues(selected_, history);
    detailGraph_->setSeries(values, metricScale(selected_, values), accent);

    // Deleting a layout item leaves its widget alive, so both are deleted. The widget goes at once
    // and not through deleteLater, so statsTexts can't find labels of the previous metric.
    while (QLayoutItem* item = stats_->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        delete item;
    }
    for (const auto& [name, value] : metricStats(selected_, latest, coreCount_)) {
        auto* stat = new QWidget(statsHolder_);
        auto* pair = new QVBoxLayout(stat);
        pair->setContentsMargins(0, 0, 0, 0);
        auto* caption = label(stat, 10, QFont::Normal);
        caption->setText(QString::fromStdString(name));
        auto* figure = label(stat, 14, QFont::Medium);
        figure->setText(QString::fromStdString(value));
        pair->addWidget(caption);
        pair->addWidget(figure);
        stats_->addWidget(stat);
    }
    // The loop above also removed the old stretch; a new one keeps the figures to the left.
    stats_->addStretch(1);
}

} // namespace tervalin::app
