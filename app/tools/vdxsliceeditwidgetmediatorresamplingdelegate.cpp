// The resampling tool.
#include "app/tools/vdxsliceeditwidgetmediatorresamplingdelegate.h"

#include <algorithm>

#include "app/core/vdxguiguard.h"
#include "app/tools/vdxcontourpreview.h"
#include "app/tools/vdxtoolrun.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "app/widgets/vdxcurveresamplingdialog.h"
#include "geometry/curveresampling.h"
#include "numeric/maths.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

// Used as the dialog's title and as the title of storeContour's warning.
const QString kResamplingTitle = QStringLiteral("Contour resampling");

// The curve's vertices rounded to whole pixels, halves upward, leaving out
// each vertex equal to the one kept just before it.
Vertices<int> roundedVertices(const Curve<float>& curve) {
  Vertices<int> rounded(2, 0, curve.getSize(), curve.getSize());
  for (int k = 0; k < curve.getSize(); ++k) {
    const Vector<int> p{Maths::fround(curve[k][0]), Maths::fround(curve[k][1])};
    const int kept = rounded.getSize();
    // Only the last vertex kept is compared. Rounded x values of 1.4 and then 0.6 both give 1, so
    // the second is dropped. Equal vertices that are not next to each other stay, and so does a
    // last vertex that equals the first.
    if (kept > 0 && rounded[kept - 1][0] == p[0] && rounded[kept - 1][1] == p[1]) continue;
    rounded.append(p);
  }
  return rounded;
}

}  // namespace

VDXSliceEditWidgetMediatorResamplingDelegate::VDXSliceEditWidgetMediatorResamplingDelegate(
    VDXSliceEditWidgetMediator& mediator)
    : VDXSliceEditWidgetMediatorDelegate(mediator) {}

VDXSliceEditWidgetMediatorResamplingDelegate::~VDXSliceEditWidgetMediatorResamplingDelegate() =
    default;

void VDXSliceEditWidgetMediatorResamplingDelegate::activate() {
  VDXSliceEditWidgetMediatorDelegate::activate();
  // Runs when the run is destroyed: it nulls preview_ so numVerticesChange does nothing, and it
  // frees the float curve.
  const VDXToolRun run(*this, [this] {
    preview_ = nullptr;
    original_.reset();
  });
  VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
  ModelItem* const item = canvas.getSlice().getSelectedItem();
  if (item == nullptr || item->getSize() < 3) return;
  // The float curve must exist before its length can be measured, and numVerticesChange resamples
  // from it.
  initOriginalCurve(*item);
  const float length = original_->length();
  // Written as a negation so that a NaN length also ends the run. Because of this line, most is at
  // least 3 below.
  if (!(length >= 3.0f)) return;
  // Casting a float beyond int's range is undefined, so large lengths are capped first. A length
  // of 42.7 gives 42.
  const int most = length < 2147483647.0f ? static_cast<int>(length) : 2147483647;
  const int first = std::clamp(item->getSize(), 3, most);
  VDXContourPreview preview(canvas, *item, VDXContourPreview::Original::Hidden);
  VDXCurveResamplingDialog dialog(&canvas, kResamplingTitle, QStringLiteral("Vertices"));
  dialog.setMinimum(3);
  dialog.setMaximum(most);
  dialog.setValue(first);
  preview_ = &preview;
  VDXGuiGuard::connect(&dialog, &VDXCurveResamplingDialog::numVerticesChanged, this,
                       &VDXSliceEditWidgetMediatorResamplingDelegate::numVerticesChange);
  numVerticesChange(first);
  // storeContour refuses a preview of fewer than three vertices with this title and warning.
  // Rounding can drop vertices, which makes such a preview possible.
  if (preview.runDialog(dialog))
    preview.storeContour(kResamplingTitle,
                         QStringLiteral("Cannot resample to less than 3 vertices"));
}

void VDXSliceEditWidgetMediatorResamplingDelegate::numVerticesChange(int count) {
  if (preview_ == nullptr) return;
  Curve<float> resampled;
  // Each call resamples the unrounded float curve, so rounding from earlier previews never builds
  // up.
  CurveResampling<float>().apply(*original_, resampled, count);
  preview_->show(roundedVertices(resampled), true);
}

void VDXSliceEditWidgetMediatorResamplingDelegate::initOriginalCurve(const ModelItem& item) {
  const Vertices<int>& vertices = item.getVertices();
  // The curve is given the vertex count and then filled one coordinate at a time from the integer
  // vertices.
  original_ = std::make_unique<Curve<float>>(2, vertices.getSize(), 0, 0, false);
  for (int k = 0; k < vertices.getSize(); ++k) {
    (*original_)[k][0] = static_cast<float>(vertices[k][0]);
    (*original_)[k][1] = static_cast<float>(vertices[k][1]);
  }
}
