// The selection commands of the section editors.
#include "app/tools/vdxselectioncommands.h"

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxitemdeletionaction.h"
#include "app/core/vdxitemselectionconversionaction.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxremoveselectionaction.h"
#include "app/core/vdxselectionaction.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxstepguard.h"
#include "app/tools/vdxcontourdecimation.h"
#include "app/tools/vdxedittoolsupport.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

// Carries out the section editors' selection commands over every item of a section. Selection
// changes go through a VDXSelectionAction applied at once and never pushed, while conversion and
// removal push one action per affected item inside a single VDXStepGuard step on the stack's
// history. Those two walk the items from last to first, because their actions can add items to the
// section's list or take them out. Each command reports whether it changed anything.
void applySelection(ModelItem& item, const ModelItemSelection& selection) {
  VDXSelectionAction action(item);
  action.setSelection(selection);
  action.apply();
}

void applyWholeSelection(ModelItem& item, bool on) {
  ModelItemSelection selection = item.getSelection();
  selection.set(on);
  applySelection(item, selection);
}

}  // namespace

namespace detail {

bool selectNearPosition(StackSlice& slice, const Vector<int>& position, int tolerance,
                        bool additive) {
  bool changed = false;
  for (int i = 0; i < slice.getNumItems(); ++i) {
    ModelItem& item = *slice.getItem(i);
    ModelItemSelection selection = item.getSelection();
    const bool connected = item.isConnected();
    // Connected items use findNearVertex and point sets findNearestVertex; either gives a negative
    // index when no vertex lies within the tolerance.
    const int hit = connected ? item.findNearVertex(position, tolerance)
                              : item.findNearestVertex(position, tolerance);
    if (hit < 0) {
      // A miss clears the item only when the click is not additive and the item has something
      // selected, so an item already clear gets no action and leaves changed as it was.
      if (additive || selection.isEmpty()) continue;
      selection.set(false);
    } else if (connected) {
      // A contour or line hit flips every vertex's state, so a wholly clear item becomes wholly
      // selected and the reverse.
      selection.invert();
    } else {
      const bool wasSelected = selection.isSelected(hit);
      // The last argument is !additive: a plain click leaves this point alone selected, while an
      // additive click on a selected point 2 clears just point 2 and keeps the rest.
      selection.set(!wasSelected, hit, !additive);
    }
    applySelection(item, selection);
    changed = true;
  }
  return changed;
}

bool selectWithinBox(StackSlice& slice, const BoundingBox<int>& box) {
  bool changed = false;
  for (int i = 0; i < slice.getNumItems(); ++i) {
    ModelItem& item = *slice.getItem(i);
    ModelItemSelection selection = item.getSelection();
    bool toggled = false;
    for (int k = 0; k < item.getSize(); ++k) {
      if (!box.contains(item.getVertices()[k])) continue;
      // Each vertex in the box flips on its own without clearing the others, so two boxes over the
      // same vertex cancel out.
      selection.set(!selection.isSelected(k), k, false);
      toggled = true;
    }
    if (!toggled) continue;
    applySelection(item, selection);
    changed = true;
  }
  return changed;
}

bool selectAllItems(StackSlice& slice) {
  for (int i = 0; i < slice.getNumItems(); ++i) applyWholeSelection(*slice.getItem(i), true);
  // Reports a change whenever the section holds items, even if all of them were already wholly
  // selected.
  return slice.getNumItems() > 0;
}

bool selectModelItems(StackSlice& slice, const Model& model) {
  bool matched = false;
  for (int i = 0; i < slice.getNumItems(); ++i) {
    ModelItem& item = *slice.getItem(i);
    if (item.getModel() != &model) continue;
    applyWholeSelection(item, true);
    matched = true;
  }
  return matched;
}

void clearSelection(StackSlice& slice) {
  for (int i = 0; i < slice.getNumItems(); ++i) {
    ModelItem& item = *slice.getItem(i);
    // Only items with a selection get an action, so nothing is applied to items that are already
    // clear.
    if (!item.getSelection().isEmpty()) applyWholeSelection(item, false);
  }
}

bool convertSelection(StackSlice& slice, Model& destination) {
  // The history is fetched before the guard opens a step, so a section without a stack throws
  // before any step begins.
  VDXActionHistory& history = stackHistory(slice);
  VDXStepGuard step(history);
  bool pushed = false;
  // From the last item: a point set's selected points that go to a new
  // item join the section's list behind the items still to visit.
  for (int i = slice.getNumItems() - 1; i >= 0; --i) {
    ModelItem& item = *slice.getItem(i);
    // Items without a selection, or already in the destination model, are skipped.
    if (item.getSelection().isEmpty() || item.getModel() == &destination) continue;
    auto conversion = std::make_unique<VDXItemSelectionConversionAction>(item);
    conversion->setModel(destination);
    history.push(std::move(conversion), true);
    pushed = true;
  }
  // The step is closed even when nothing was pushed; the return value tells the caller whether it
  // holds anything.
  step.close();
  return pushed;
}

bool removeSelection(StackSlice& slice) {
  VDXActionHistory& history = stackHistory(slice);
  VDXStepGuard step(history);
  bool pushed = false;
  // From the last item, so that the items still to visit keep their
  // places while deleted ones leave the section.
  for (int i = slice.getNumItems() - 1; i >= 0; --i) {
    ModelItem& item = *slice.getItem(i);
    const ModelItemSelection& selection = item.getSelection();
    if (selection.isEmpty()) continue;
    // A wholly selected item is deleted outright, whatever its geometry's minimum.
    if (selection.isComplete()) {
      history.push(std::make_unique<VDXItemDeletionAction>(item), true);
      pushed = true;
      continue;
    }
    // A closed contour of 5 vertices with 3 selected would keep 2, under its minimum of 3, so it
    // gets the warning instead.
    const int remaining = item.getSize() - selection.getSize();
    const int minimum = minimumVertexCount(item.getModel()->getProperties().getGeometry());
    if (remaining >= minimum) {
      history.push(std::make_unique<VDXRemoveSelectionAction>(item), true);
      pushed = true;
      continue;
    }
    // The warning does not stop the loop: the remaining items are still handled, and actions
    // already pushed stay in the step.
    VDXPrompter::current().message(
        QMessageBox::Warning, nullptr, QStringLiteral("Vertex suppresion"),
        VDXShownText::name(item.getModel()->getName()) +
            QStringLiteral(":\n\nCould not remove selected vertices since this would leave only %1 "
                           "vertices on the contour (the minimum number of vertices per contour "
                           "is %2 in this model).")
                .arg(remaining)
                .arg(minimum),
        QMessageBox::Ok, QMessageBox::NoButton, Qt::PlainText);
  }
  step.close();
  return pushed;
}

}  // namespace detail
