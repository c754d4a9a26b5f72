#include "Tervalin/Editor/Views/EditorQt.h"

#include "Platform/UI/CapturedImageConversion.h"

#include <QApplication>
#include <QPaintDevice>

namespace tervalin::app {

QColor toQColor(const EditorColor& color)
{
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

QImage toQImage(const EditorImage& image) { return platform::toQImage(image.bitmap); }

EditorImage editorImage(const QImage& image) { return EditorImage::fromPixels(platform::fromQImage(image)); }

QFont editorFont(double size, QFont::Weight weight, const QPaintDevice* device)
{
    QFont font = QApplication::font();
    // Qt sizes fonts in typographic points; the drawing's units are the
    // device's pixels.
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96.0;
    font.setPointSizeF(size * 72.0 / dpi);
    font.setWeight(weight);
    return font;
}

} // namespace tervalin::app
