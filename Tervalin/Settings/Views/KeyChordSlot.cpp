// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/KeyChordSlot.h"

#include "VantrelDesign/KeyChordView.h"

#include <QHBoxLayout>

namespace tervalin::settings {

namespace {

// Shows a shortcut's key caps in a row without margins, replacing the KeyChordView whenever
// setKeys brings different keys.
QStringList texts(const std::vector<std::string>& keys)
{
    QStringList list;
    for (const std::string& key : keys)
        list << QString::fromStdString(key);
    return list;
}

} // namespace

KeyChordSlot::KeyChordSlot(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
}

void KeyChordSlot::setKeys(const std::vector<std::string>& keys)
{
    const QStringList shown = texts(keys);
    // Equal keys keep the present view, so repeated refreshes cost no new widget.
    if (chord_ && chord_->keys() == shown)
        return;
    // Deleting the old view also takes it out of the layout; before the first keys the pointer is
    // null and this does nothing.
    delete chord_;
    chord_ = new vantrel::design::KeyChordView(shown, this);
    layout()->addWidget(chord_);
}

QStringList KeyChordSlot::keys() const { return chord_ ? chord_->keys() : QStringList(); }

} // namespace tervalin::settings
