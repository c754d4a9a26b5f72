// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/Views/LauncherShadow.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace tervalin::app {

namespace {

// One pass of a running-sum box blur of half width `reach` along a line of
// `count` values `stride` apart.
void boxBlurLine(std::vector<float>& values, std::size_t start, std::size_t stride, int count, int reach,
                 std::vector<float>& line)
{
    // The results overwrite `values` in place while later sums still need the old numbers, so
    // these are copied first. The caller passes `line` in so that its memory is reused from one
    // line to the next.
    line.assign(static_cast<std::size_t>(count), 0);
    for (int at = 0; at < count; ++at)
        line[static_cast<std::size_t>(at)] = values[start + static_cast<std::size_t>(at) * stride];
    const float width = static_cast<float>(2 * reach + 1);
    float sum = 0;
    // Positions beyond either end count as empty, which lets the blur fade out there.
    const auto value = [&](int at) { return at < 0 || at >= count ? 0.0F : line[static_cast<std::size_t>(at)]; };
    for (int at = -reach; at <= reach; ++at)
        sum += value(at);
    for (int at = 0; at < count; ++at) {
        values[start + static_cast<std::size_t>(at) * stride] = sum / width;
        sum += value(at + reach + 1) - value(at - reach);
    }
}

} // namespace

QImage softShadow(const QImage& shape, int radius, const QColor& colour)
{
    // The casts to QRgb below need 32-bit pixels, whatever format `shape` came in. Only its
    // opacity is read, not its colours.
    const QImage source = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = source.width() + 2 * radius;
    const int height = source.height() + 2 * radius;
    std::vector<float> alpha(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < source.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x)
            alpha[static_cast<std::size_t>(y + radius) * static_cast<std::size_t>(width)
                  + static_cast<std::size_t>(x + radius)] = static_cast<float>(qAlpha(row[x])) / 255.0F;
    }
    // Three box passes come close to a Gaussian whose spread is half the
    // radius.
    const double sigma = radius / 2.0;
    // Three boxes of width w have a variance of (w * w - 1) / 4 together; solved for sigma
    // squared, this gives the reach (w - 1) / 2. Radius 10 has sigma 5 and reach 4.52, rounded to
    // 5; radius 1 rounds to 0 and is not blurred at all.
    const int reach = std::max(0, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    std::vector<float> line;
    for (int pass = 0; pass < 3 && reach > 0; ++pass) {
        for (int y = 0; y < height; ++y)
            boxBlurLine(alpha, static_cast<std::size_t>(y) * static_cast<std::size_t>(width), 1, width, reach, line);
        // Blurring rows and then columns equals a square box blur; a column starts at x and steps
        // a whole row at a time.
        for (int x = 0; x < width; ++x)
            boxBlurLine(alpha, static_cast<std::size_t>(x), static_cast<std::size_t>(width), height, reach, line);
    }
    QImage shadow(width, height, QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(source.devicePixelRatio());
    const float strength = static_cast<float>(colour.alphaF());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The running sum gathers rounding errors, so a value may end slightly outside 0 to 1.
            const float a = std::clamp(
                alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]
                    * strength,
                0.0F, 1.0F);
            const auto scaled = [a](int channel) { return static_cast<int>(std::lround(channel * a)); };
            // The format is premultiplied, so the colour channels are scaled by the same opacity
            // as the alpha.
            row[x] = qRgba(scaled(colour.red()), scaled(colour.green()), scaled(colour.blue()),
                           static_cast<int>(std::lround(a * 255)));
        }
    }
    return shadow;
}

void paintLauncherIcon(QPainter& painter, const QIcon& icon, const QRectF& box)
{
    constexpr double iconShadowRadius = 2;
    constexpr double iconShadowDrop = 1;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The shadow is made in device pixels to stay sharp: a box of 38 at ratio 1.5 gives 57.
    const QSize pixels(static_cast<int>(std::lround(box.width() * ratio)),
                       static_cast<int>(std::lround(box.height() * ratio)));
    // The theme's icons are few and kept for the life of the process, so
    // their shadows are too.
    static std::map<std::tuple<qint64, int, int>, QImage> shadows;
    const auto key = std::make_tuple(icon.cacheKey(), pixels.width(), pixels.height());
    auto found = shadows.find(key);
    if (found == shadows.end()) {
        const QImage shape = icon.pixmap(pixels).toImage();
        found = shadows
                    .emplace(key, softShadow(shape, static_cast<int>(std::lround(iconShadowRadius * ratio)),
                                             QColor::fromRgbF(0, 0, 0, 0.16F)))
                    .first;
    }
    // The target is in the painter's own units, so the image is fitted to it at any ratio: a box
    // of 38 at ratio 1.5 has a shadow of 63 pixels drawn into 42 units.
    const QRectF shadowBox = box.adjusted(-iconShadowRadius, -iconShadowRadius, iconShadowRadius, iconShadowRadius)
                                 .translated(0, iconShadowDrop);
    painter.drawImage(shadowBox, found->second);
    icon.paint(&painter, box.toRect());
}

} // namespace tervalin::app
