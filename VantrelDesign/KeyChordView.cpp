// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/KeyChordView.h"

#include "VantrelDesign/KeyCapView.h"

#include <QHBoxLayout>

namespace vantrel::design {

// Builds one cap per key, in order, and joins the keys' spoken forms into a single accessible name
// for the whole chord. The caps belong to this widget, and the layout only places them.
KeyChordView::KeyChordView(const QStringList& keys, QWidget* parent) : QWidget(parent), keys_(keys)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    QStringList spoken;
    for (const QString& key : keys) {
        auto* cap = new KeyCapView(key, this);
        cap->setObjectName(key);
        row->addWidget(cap, 0, Qt::AlignVCenter);
        // The spoken form of "⌃" ends in a space, so without trimming the keys "⌃" and "C" would
        // read "Control , C" instead of "Control, C".
        spoken << KeyCapView::accessibilityLabel(key).trimmed();
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

} // namespace vantrel::design
