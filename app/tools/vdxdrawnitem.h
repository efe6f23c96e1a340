// What both section editors do with an item drawn by hand once it is to be
// stored: the check of its length and its hand-over to the data model.
//
// Internal to app/.
#pragma once

#include <QString>
#include <memory>

class ModelItem;
class QWidget;

namespace detail {

// Whether the drawing holds its geometry's minimum (3 vertices for a
// contour, 2 for a line); if not, the "User error" warning box over the
// parent says so, ending with the outcome ("Creation canceled.").
bool drawingLongEnough(const ModelItem& item, QWidget* parent, const QString& outcome);

// Stores the drawing (its model and section set, in neither list) as one
// undo step on its stack's history: a contour is turned counter-clockwise,
// contours and lines lose their collinear vertices when `decimate`, and
// points drawn on a section that holds a buddy item go to that item
// ("Append points to item"); otherwise the item is created ("Item
// creation"). The drawing is then owned by the data model or freed; the
// pointer is empty afterwards, also when an error is thrown.
void storeDrawnItem(std::unique_ptr<ModelItem>& drawing, bool decimate);

}  // namespace detail
