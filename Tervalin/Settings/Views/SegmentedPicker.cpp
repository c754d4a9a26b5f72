// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/SegmentedPicker.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace tervalin::settings {

// Lays out checkable buttons edge to edge and uses each label's position as its button id. The
// buttons' checked states are the one record of the selection: setSelectedIndex writes them and
// selectedIndex reads them back. A click sets the selection first and then calls chosen_, while a
// change made in code does not call it.
SegmentedPicker::SegmentedPicker(const QString& title, const std::vector<QString>& labels, int width, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this))
{
    setAccessibleName(title);
    setFixedWidth(width);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Not exclusive, so that a value without a segment can show none; the
    // click handler keeps one checked.
    group_->setExclusive(false);
    for (std::size_t index = 0; index < labels.size(); ++index) {
        auto* segment = new QPushButton(labels[index], this);
        segment->setCheckable(true);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(segment);
        group_->addButton(segment, static_cast<int>(index));
    }
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        // The click has already toggled the button, so choosing the checked segment again would
        // leave none checked without this.
        setSelectedIndex(id);
        if (chosen_)
            chosen_(id);
    });
}

void SegmentedPicker::setSelectedIndex(int index)
{
    for (QAbstractButton* segment : group_->buttons())
        segment->setChecked(group_->id(segment) == index);
}

int SegmentedPicker::selectedIndex() const
{
    for (QAbstractButton* segment : group_->buttons()) {
        if (segment->isChecked())
            return group_->id(segment);
    }
    // Matches setSelectedIndex(-1), which fits no button id.
    return -1;
}

std::vector<QAbstractButton*> SegmentedPicker::segments() const
{
    const QList<QAbstractButton*> buttons = group_->buttons();
    return {buttons.begin(), buttons.end()};
}

} // namespace tervalin::settings
