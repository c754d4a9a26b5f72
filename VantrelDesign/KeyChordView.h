// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QWidget>

namespace vantrel::design {

// A shortcut as a row of key caps, one per key in order, announced as one
// element that names every key.
class KeyChordView : public QWidget {
    Q_OBJECT

public:
    explicit KeyChordView(const QStringList& keys, QWidget* parent = nullptr);

    QStringList keys() const { return keys_; }

private:
    QStringList keys_;
};

} // namespace vantrel::design
