// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorImage.h"
#include "Tervalin/Editor/EditorImageTransform.h"

#include <optional>

namespace tervalin::app {

struct EditorState;

// The pixel work of the editor's image operations and outputs. Each result
// is premultiplied ARGB at one point per pixel; none when the pixels could
// not be made.
class EditorImageRenderer {
public:
    virtual ~EditorImageRenderer() = default;

    virtual std::optional<EditorImage> transformed(const EditorImage& image, EditorImageTransform transform) const = 0;
    // Resampled smoothly to `width` × `height`, the proportions as given.
    virtual std::optional<EditorImage> resized(const EditorImage& image, int width, int height) const = 0;
    // `region` (normalised to the image) at the base image's pixel density,
    // with the pictures placed on it and no other annotation; none for a
    // region of half a point or less a side and one past the output limits
    // (regionWithinOutputLimits).
    virtual std::optional<EditorImage> renderRegion(const EditorState& state, const Rect& region) const = 0;
    // The whole document as it leaves the editor: the annotations, the room
    // they take beyond the image, and the backdrop; the base image itself
    // when there is none of these.
    virtual EditorImage flattened(const EditorState& state) const = 0;
};

// The largest picture the editor makes: a side of at most 32,767 pixels and
// at most 100 million pixels in all.
inline constexpr double maxOutputSide = 32767;
inline constexpr double maxOutputPixels = 100'000'000;
bool withinOutputLimits(double width, double height);
// The pixels that `region` (normalised to the image) of the document renders
// to at the base image's pixel density, rounded.
Size renderedRegionPixels(const EditorState& state, const Rect& region);
// Whether those pixels are within the limits: the commands say "too large"
// before they render a region that is not, and the renderer makes none.
bool regionWithinOutputLimits(const EditorState& state, const Rect& region);
// The scale, at most 1, that brings a picture of this size within the
// limits.
double outputScale(double width, double height);

} // namespace tervalin::app
