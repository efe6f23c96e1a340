// What the slice editor's tools share.
#include "app/tools/vdxedittoolsupport.h"

#include <cmath>

#include "app/core/vdximageproxy.h"
#include "app/core/vdxpreferences.h"
#include "app/core/vdxstack.h"
#include "app/views/vdximagewidgetcanvas.h"
#include "foundation/programerror.h"
#include "image/image.h"
#include "stack/stackslice.h"

namespace detail {

// Helpers the slice editor's tools share: the section's stack's undo history, a click tolerance
// widened at low zoom, and the image pixel under a widget position when an image is loaded and the
// pixel lies on it. None of them keeps state.
VDXActionHistory& stackHistory(StackSlice& slice) {
  Stack* const stack = slice.getStack();
  if (stack == nullptr)
    throwError<ProgramError>("VDXActionHistory& detail::stackHistory(StackSlice&)",
                             "This slice belongs to no stack");
  return *dynamic_cast<VDXStack&>(*stack).history();
}

int clickTolerance(const VDXImageWidgetCanvas& canvas) {
  const float zoom = canvas.getZoomFactor();
  // The added term is trunc(1 / zoom): 4 at zoom 0.25, 1 at zoom 0.6, 0 at zoom 2.
  return VDXPreferences::getClickTolerance() + static_cast<int>(std::trunc(1.0f / zoom));
}

std::optional<Vector<int>> imagePixelAt(VDXImageWidgetCanvas& canvas, const QPoint& position) {
  const VDXImageProxy& proxy = canvas.getImageProxy();
  if (!proxy.hasImage()) return std::nullopt;
  Vector<int> pixel = canvas.convertToVectori(canvas.convertToImagePosition(position));
  if (!proxy.getImage().boundingBox().contains(pixel)) return std::nullopt;
  return pixel;
}

}  // namespace detail
