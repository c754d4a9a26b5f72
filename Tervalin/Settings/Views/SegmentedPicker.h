// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;

namespace tervalin::settings {

// A segmented picker: one checkable button per option, in order, at most
// one of them checked. A value no segment offers checks none. Announced by
// its title.
class SegmentedPicker : public QWidget {
    Q_OBJECT

public:
    SegmentedPicker(const QString& title, const std::vector<QString>& labels, int width, QWidget* parent = nullptr);

    // -1 checks no segment.
    void setSelectedIndex(int index);
    int selectedIndex() const;
    std::vector<QAbstractButton*> segments() const;
    // Called with the segment the user chose.
    void onChosen(std::function<void(int)> chosen) { chosen_ = std::move(chosen); }

private:
    QButtonGroup* group_;
    std::function<void(int)> chosen_;
};

} // namespace tervalin::settings
