#pragma once

#include "ScaleBar.h"

#include <QImage>

#include <functional>
#include <optional>

class GVLWidget;

// What the view aids draw into a picture the user saves, handed by the window to the
// feature that saves, so that it needs no view aid of its own. Unset members draw nothing.
struct SavedPictureDecorations {
    // Asks, when the guides are shown, whether to draw them in too.
    std::function<bool()> askDrawGuides;
    // Draws the guides onto the picture (under the shapes).
    std::function<void(QImage&)> paintGuides;
    // The scale bar shown over this view (drawn over the shapes); none while hidden.
    std::function<std::optional<ScaleBarDrawing>(const GVLWidget&)> scaleBarOf;
};
