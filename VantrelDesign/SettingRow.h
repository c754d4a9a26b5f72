// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace platform {
class SymbolView;
}

namespace vantrel::design {

// One setting: an optional symbol, the title over an optional subtitle that
// wraps rather than being cut, and a trailing control at the far end (or
// none). At least 44 high; announced as one element with its title and
// subtitle; a switch at the end without a label or name is named by the
// title. Parts for tests: settingRowSymbol, settingRowTitle,
// settingRowSubtitle.
class SettingRow : public QWidget {
    Q_OBJECT

public:
    // The row takes ownership of `trailing`; null leaves the end empty.
    SettingRow(const QString& title, const std::optional<QString>& subtitle, const std::optional<QString>& symbolName,
               QWidget* trailing, QWidget* parent = nullptr);

    QWidget* trailing() const { return trailing_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    platform::SymbolView* symbol_ = nullptr;
    QWidget* trailing_;
};

} // namespace vantrel::design
