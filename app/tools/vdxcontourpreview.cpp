// The preview of the contour tools.
#include "app/tools/vdxcontourpreview.h"

#include <QDialog>

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxitemverticeschangeaction.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxstepguard.h"
#include "app/tools/vdxedittoolsupport.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "stack/modelitem.h"

// Builds a free-standing preview item on the original's model and section, paints it as the
// canvas's extra item and, in Hidden mode, takes the original off its section so that only the
// preview is drawn. A tool calls show() whenever its result changes, runDialog() to get the user's
// answer, then store() or storeContour() to turn the preview's vertices into one undoable change
// of the original. restoreOriginal() acts once through hidden_, so runDialog() and the destructor
// can both call it.
VDXContourPreview::VDXContourPreview(VDXSliceEditWidgetCanvas& canvas, ModelItem& original,
                                     Original mode)
    : canvas_(canvas),
      original_(original),
      preview_(std::make_unique<ModelItem>()),
      hidden_(false) {
  preview_->setModel(*original.getModel());
  preview_->setSlice(*original.getSlice());
  canvas_.setExtraItem(preview_.get());
  if (mode == Original::Hidden) {
    original_.detachFromSlice();
    hidden_ = true;
  }
}

VDXContourPreview::~VDXContourPreview() {
  // The original is back on its section before the extra item is cleared and the canvas repaints.
  restoreOriginal();
  canvas_.setExtraItem(nullptr);
  canvas_.update();
}

void VDXContourPreview::show(const Vertices<int>& vertices, bool selected) {
  preview_->setVertices(vertices);
  if (selected) preview_->getSelection().set(true);
  canvas_.update();
}

bool VDXContourPreview::runDialog(QDialog& dialog) {
  const bool accepted = VDXPrompter::current().exec(dialog) == QDialog::Accepted;
  // Restored whatever the dialog returned, so a store() that follows acts on a contour that is
  // back in its section's list.
  restoreOriginal();
  return accepted;
}

void VDXContourPreview::restoreOriginal() {
  if (!hidden_) return;
  hidden_ = false;
  original_.attachToSlice();
}

void VDXContourPreview::store() {
  auto change = std::make_unique<VDXItemVerticesChangeAction>(original_);
  change->setVertices(preview_->getVertices());
  VDXActionHistory& history = detail::stackHistory(*original_.getSlice());
  // The guard brackets the push, so the vertex change forms a step of its own.
  VDXStepGuard step(history);
  history.push(std::move(change), true);
  step.close();
}

void VDXContourPreview::storeContour(const QString& title, const QString& refusal) {
  // Three is the fewest vertices minimumVertexCount allows a closed contour (Polygon).
  if (preview_->getSize() >= 3)
    store();
  else
    VDXPrompter::current().message(QMessageBox::Warning, &canvas_, title, refusal);
}
