// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Shell/TrayRevealBand.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tervalin::app {

namespace {

using Edge = TrayRevealBand::Edge;
using platform::ScreenRect;

constexpr std::array<Edge, 4> edges{Edge::top, Edge::bottom, Edge::left, Edge::right};

double right(const ScreenRect& rect) { return rect.x + rect.width; }
double bottom(const ScreenRect& rect) { return rect.y + rect.height; }

// How far the desktop's panels reach in from `edge`: what the free area
// leaves out there.
double panelDepth(const ScreenFrames& screen, Edge edge)
{
    const ScreenRect& whole = screen.frame;
    const ScreenRect& free = screen.visibleFrame;
    switch (edge) {
    case Edge::top: return free.y - whole.y;
    case Edge::bottom: return bottom(whole) - bottom(free);
    case Edge::left: return free.x - whole.x;
    case Edge::right: return right(whole) - right(free);
    }
    return 0;
}

// How far `point` lies in from `edge`.
double distanceFrom(const ScreenRect& whole, Edge edge, ScreenPoint point)
{
    switch (edge) {
    case Edge::top: return point.y - whole.y;
    case Edge::bottom: return bottom(whole) - point.y;
    case Edge::left: return point.x - whole.x;
    case Edge::right: return right(whole) - point.x;
    }
    return 0;
}

bool isHorizontal(Edge edge) { return edge == Edge::top || edge == Edge::bottom; }

// The edge a placed tray lies on: the deepest panel whose room the tray
// starts in; else a top or bottom edge it lies within `minimumDepth` of, as
// a panel without reserved room or a tray in a corner has it; else the
// nearest edge.
Edge trayEdge(const ScreenFrames& screen, const ScreenRect& tray, double minimumDepth)
{
    // How far in from `edge` the tray begins.
    const auto nearSide = [&](Edge edge) {
        const ScreenPoint corner = edge == Edge::top || edge == Edge::left ? ScreenPoint{tray.x, tray.y}
                                                                           : ScreenPoint{right(tray), bottom(tray)};
        return std::max(distanceFrom(screen.frame, edge, corner), 0.0);
    };
    std::optional<Edge> panel;
    for (const Edge edge : edges) {
        const double depth = panelDepth(screen, edge);
        if (depth > 0 && nearSide(edge) < depth && (!panel || depth > panelDepth(screen, *panel)))
            panel = edge;
    }
    if (panel)
        return *panel;
    const Edge horizontal = nearSide(Edge::top) <= nearSide(Edge::bottom) ? Edge::top : Edge::bottom;
    if (nearSide(horizontal) <= minimumDepth)
        return horizontal;
    return *std::min_element(edges.begin(), edges.end(), [&](Edge one, Edge other) {
        return nearSide(one) < nearSide(other);
    });
}

} // namespace

TrayRevealBand TrayRevealBand::around(const ScreenFrames& screen, const std::optional<ScreenRect>& tray,
                                      double minimumDepth)
{
    TrayRevealBand band;
    band.screen_ = screen.frame;
    if (tray) {
        band.edge_ = trayEdge(screen, *tray, minimumDepth);
        // The tray's far side from the edge: the panel is at least that deep.
        const ScreenPoint farCorner = band.edge_ == Edge::top || band.edge_ == Edge::left
                                          ? ScreenPoint{right(*tray), bottom(*tray)}
                                          : ScreenPoint{tray->x, tray->y};
        band.depth_ = std::max(distanceFrom(screen.frame, band.edge_, farCorner), 0.0);
        const ScreenPoint centre{tray->x + tray->width / 2, tray->y + tray->height / 2};
        band.farHalf_ = isHorizontal(band.edge_) ? centre.x >= screen.frame.x + screen.frame.width / 2
                                                 : centre.y >= screen.frame.y + screen.frame.height / 2;
    } else {
        band.edge_ = *std::max_element(edges.begin(), edges.end(), [&](Edge one, Edge other) {
            return panelDepth(screen, one) < panelDepth(screen, other);
        });
        band.farHalf_ = true;
    }
    band.depth_ = std::max({band.depth_, panelDepth(screen, band.edge_), minimumDepth});
    return band;
}

bool TrayRevealBand::holds(ScreenPoint point) const
{
    const double in = distanceFrom(screen_, edge_, point);
    return in <= depth_;
}

bool TrayRevealBand::reveals(ScreenPoint point) const
{
    if (!holds(point))
        return false;
    const bool far = isHorizontal(edge_) ? point.x >= screen_.x + screen_.width / 2
                                         : point.y >= screen_.y + screen_.height / 2;
    return far == farHalf_;
}

} // namespace tervalin::app
