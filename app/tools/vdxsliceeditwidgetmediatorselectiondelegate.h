// VDXSliceEditWidgetMediatorSelectionDelegate: the slice editor's resting
// tool: it selects items and vertices of the shown section by clicking and
// by dragging a rubber band, and carries out the editor's commands on the
// selection.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRubberBand>
#include <functional>
#include <memory>

#include "app/core/vdxeventclient.h"
#include "app/views/vdxsliceeditwidgetmediatordelegate.h"
#include "geometry/boundingbox.h"

class Model;
class ModelItem;
class ModelItemSelection;
class QWidget;
class StackSlice;

// Active whenever the editor shows a section; not blocking. Selections are
// applied through unrecorded selection actions (they cannot be undone);
// the commands that change items (convert, delete, decimate) record one
// undo step each on the stack's history, none when they change nothing.
// The selection commands and convert and delete announce the section's
// new selection summary on the bus (VDXSliceItemSelectionEvent), once per
// command and only when something changed, except cancelSelection, which
// always does; decimate announces nothing.
//
// Clicks: a press of the left button alone on the image selects by
// proximity within the click tolerance (detail::clickTolerance, in image
// pixels): each contour or line hit has its whole selection inverted, a
// point hit is toggled (its item's other points cleared unless Shift is
// held), and every item not hit is cleared unless Shift is held. Dragging
// on from that press shows a rubber band; its release toggles every vertex
// inside the band's box (bounds included). A press off the image, or while
// the image is loading, changes nothing and starts no drag. A drag under
// way is finished even if the tool was deactivated meanwhile.
//
// Every command does nothing while the editor shows no section; a model
// given to one is of the shown section's stack (the editor's menus hand
// over the model of the entry chosen). GUI thread only.
class VDXSliceEditWidgetMediatorSelectionDelegate : public VDXSliceEditWidgetMediatorDelegate,
                                                    public VDXEventClient {
  Q_OBJECT

 public:
  // Opens the properties of one item (modal; it records its own step).
  using ItemPropertiesEditing = std::function<void(ModelItem& item, QWidget* parent)>;

  explicit VDXSliceEditWidgetMediatorSelectionDelegate(VDXSliceEditWidgetMediator& mediator);
  ~VDXSliceEditWidgetMediatorSelectionDelegate() override;

  // How "Properties..." edits an item; without it the command does nothing.
  void setItemPropertiesEditing(ItemPropertiesEditing editing) {
    editProperties_ = std::move(editing);
  }

  // Click selection at an image position; additive with Shift.
  void selectItemsNearPosition(const Vector<int>& position, bool additive);
  // Toggles every vertex inside the box (image positions, bounds included).
  void selectItemsWithinBox(const BoundingBox<int>& box);
  // Every item of the model wholly selected; the others keep theirs.
  void selectModelItems(const Model& model);
  // The selected parts of the items of other models move to the model.
  void convertSelection(Model& model);

 public slots:
  // Every item of the section wholly selected.
  void selectAllModelItems();
  // Each contour or line with a selected vertex loses its collinear
  // vertices; an information box per changed item says how many went.
  void decimateSelection();
  // Wholly selected items are deleted, the selected vertices of the others
  // removed, unless fewer than their geometry's minimum would remain (a
  // warning box names the item's model; that item is left as it is).
  void removeSelection();
  // Every selection of the section cleared.
  void cancelSelection();
  // The properties of the first item of the section with a selection.
  void editSelectionProperties();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The section shown, or null.
  StackSlice* shownSlice();
  // Announces the section's selection summary on the bus.
  void announceSelection(StackSlice& slice);

  std::unique_ptr<QPoint> pressPoint_;
  // A child of the canvas, which may go first.
  QPointer<QRubberBand> rubberBand_;
  ItemPropertiesEditing editProperties_;
};
