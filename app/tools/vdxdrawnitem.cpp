// Storing an item drawn by hand.
#include "app/tools/vdxdrawnitem.h"

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxitemappendpointsaction.h"
#include "app/core/vdxitemcreationaction.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxstepguard.h"
#include "app/tools/vdxcontourdecimation.h"
#include "app/tools/vdxedittoolsupport.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace detail {

bool drawingLongEnough(const ModelItem& item, QWidget* parent, const QString& outcome) {
  const MPrimitive geometry = item.getModel()->getProperties().getGeometry();
  if (item.getSize() >= minimumVertexCount(geometry)) return true;
  // Points always have a vertex here; only contours and lines come short.
  VDXPrompter::current().message(
      QMessageBox::Warning, parent, QStringLiteral("User error"),
      (geometry == MPrimitive::Polygon
           ? QStringLiteral("Cannot create a closed contour with less than 3 points.\n\n")
           : QStringLiteral("Cannot create an open contour with less than 2 points.\n\n")) +
          outcome);
  return false;
}

void storeDrawnItem(std::unique_ptr<ModelItem>& drawing, bool decimate) {
  std::unique_ptr<ModelItem> item = std::move(drawing);
  StackSlice& slice = *item->getSlice();
  VDXActionHistory& history = stackHistory(slice);
  if (item->isClosed()) item->setClockwise(false);
  if (item->isConnected() && decimate)
    if (const std::optional<Vertices<int>> decimated = decimatedVertices(*item))
      item->setVertices(*decimated);
  ModelItem* const buddy = item->isConnected() ? nullptr : slice.buddyItem(*item);
  VDXStepGuard step(history);
  if (buddy != nullptr) {
    auto append = std::make_unique<VDXItemAppendPointsAction>(*buddy);
    append->setVertices(item->getVertices());
    item.reset();
    history.push(std::move(append), true);
  } else {
    // From here the action owns the item whenever it is out of the data
    // model, also when the step is taken back.
    auto creation = std::make_unique<VDXItemCreationAction>(*item.release());
    history.push(std::move(creation), true);
  }
  step.close();
}

}  // namespace detail
