// What the slice editor's tools share: the undo history of the section
// they edit, the click tolerance at the canvas's zoom, and the image pixel
// under a canvas position when it lies on the loaded image.
//
// Internal to app/.
#pragma once

#include <QPoint>
#include <optional>

#include "numex/numexvector.h"

class StackSlice;
class VDXActionHistory;
class VDXImageWidgetCanvas;

namespace detail {

// The one history of the section's stack, which must be an application
// stack (std::bad_cast otherwise; a section without stack is a
// ProgramError).
VDXActionHistory& stackHistory(StackSlice& slice);

// The radius, in image pixels, within which a click reaches a vertex or a
// segment: the preferred click tolerance plus the integer part of 1 / zoom
// (11 at zoom 1, 14 at zoom 0.25, the preference itself from zoom 2 on).
int clickTolerance(const VDXImageWidgetCanvas& canvas);

// The image pixel (x, y) under a widget position of the canvas, when the
// canvas's proxy holds an image and the pixel lies on it (bounds
// included); none while the section's image is still loading.
std::optional<Vector<int>> imagePixelAt(VDXImageWidgetCanvas& canvas, const QPoint& position);

}  // namespace detail
