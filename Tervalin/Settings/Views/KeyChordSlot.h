// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

namespace vantrel::design {
class KeyChordView;
}

namespace tervalin::settings {

// A place for a shortcut's key caps that shows whichever keys it was given
// last; the caps themselves are made anew for each.
class KeyChordSlot : public QWidget {
    Q_OBJECT

public:
    explicit KeyChordSlot(QWidget* parent = nullptr);

    void setKeys(const std::vector<std::string>& keys);
    QStringList keys() const;

private:
    vantrel::design::KeyChordView* chord_ = nullptr;
};

} // namespace tervalin::settings
