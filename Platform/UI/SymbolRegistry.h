// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <array>
#include <span>
#include <string_view>
#include <unordered_map>

class QPainter;

namespace platform {

// One named symbol: the freedesktop icon names that show it, tried in order,
// and the drawing used when the icon theme has none of them.
struct SymbolEntry {
    const char* name; // "magnifyingglass", "pin.slash", ...
    std::array<const char*, 2> themeNames;
    QPainterPath (*drawing)(); // on a 24 by 24 grid; null: the placeholder
};

// Turns the system's symbol names into pictures. A symbol comes from the
// installed icon theme (see useDesktopIconTheme) when the theme has one of
// its icon names, else from its drawing, and a name the registry does not
// know gets a neutral placeholder, so a view never shows a hole. Every
// symbol is painted in one colour, as the symbolic icons of the themes are,
// so theme icons and drawings look alike whatever the colour.
class SymbolRegistry {
public:
    enum class Source { theme, drawing, placeholder };

    // `useTheme` false leaves the icon theme out entirely.
    explicit SymbolRegistry(std::span<const SymbolEntry> entries, bool useTheme = true);

    // The system's own table, with the icon theme.
    static const SymbolRegistry& standard();
    static std::span<const SymbolEntry> standardEntries();

    bool knows(std::string_view name) const;
    Source source(std::string_view name) const;
    // The icon theme's name for the symbol when it comes from the theme.
    QString themeIconName(std::string_view name) const;

    // Paints the symbol filling the square `box` (device-independent
    // pixels), sharp at the painter's device pixel ratio.
    void paint(QPainter& painter, const QRectF& box, std::string_view name, const QColor& color) const;

private:
    const SymbolEntry* find(std::string_view name) const;
    QPixmap themePixmap(const QString& iconName, int pixels, const QColor& color) const;

    std::unordered_map<std::string_view, const SymbolEntry*> entries_;
    bool useTheme_;
};

} // namespace platform
