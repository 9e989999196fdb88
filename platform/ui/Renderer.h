#pragma once

#include <string>

#include "gfx/Image.h"

namespace ui {

class View;
class Window;

// Draws a view tree, layer by layer, into a bitmap: what the screen would
// show. Each layer draws, in its own coordinates (bounds origin, transform
// about the anchor point, position in the superlayer): its shadow, its
// background with the corner radius, its `contents` image, its own content
// (a view's `draw`, clipped to the bounds; a gradient; a shape with its
// stroke trimmed), its sublayers in order (the layers of subviews in subview
// order, plain sublayers where they were inserted), then its border, inside
// the bounds. `masksToBounds` clips everything the layer draws, its own
// shadow included, to the rounded bounds; a `mask` layer's alpha masks it.
// Hidden layers and layers with opacity 0 draw nothing; an opacity below 1
// applies to the layer and its sublayers as one picture.
//
// Colours resolve for each view's trait collection (plain layers use their
// view's). With an animation engine installed, every layer is drawn with its
// presentation values, so a snapshot taken mid-animation shows the state in
// between. Only the 2-D part of a layer transform is drawn.
//
// The same tree, device profile and fonts give the same pixels. Main thread
// only. Errors: gfx::Error for a scale that is not positive and finite, for
// a bitmap beyond the canvas limit, and for a file that cannot be written.
class Renderer {
public:
    // The view and its subtree in the view's own bounds coordinates (its
    // position and transform are not applied; its opacity and hidden flag
    // are), at `scale` pixels per point. Pixels nothing covers stay
    // transparent. A view with an empty bounds gives an empty image. Does not
    // lay out: use renderWindow, or lay the window out first.
    static gfx::Image render(const View& root, double scale);
    // The part of render(root, scale) in `pixels` (a rectangle of that
    // picture's pixels, in whole pixels), drawn alone: the same pixels as
    // cut out of the whole picture, for the work of the part. Pixels of the
    // area outside the whole picture are transparent.
    static gfx::Image render(const View& root, double scale, const gfx::Rect& pixels);
    // Runs the window's layout pass, then renders it.
    static gfx::Image renderWindow(Window& window, double scale);

    // As render / renderWindow, written as a PNG file. An empty view cannot
    // be written (gfx::Error).
    static void writePNG(const View& view, const std::string& path, double scale);
    static void writePNG(Window& window, const std::string& path, double scale);
};

}  // namespace ui
