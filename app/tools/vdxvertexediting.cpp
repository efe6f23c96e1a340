// The vertex edits of the section editors.
#include "app/tools/vdxvertexediting.h"

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxinsertvertexaction.h"
#include "app/core/vdxmovevertexaction.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxremovevertexaction.h"
#include "app/core/vdxstepguard.h"
#include "app/tools/vdxcontourdecimation.h"
#include "app/tools/vdxedittoolsupport.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

// Records an applied action on the history of its item's section as one
// step.
template <class A>
void recordVertexStep(std::unique_ptr<A> action) {
  // The item's section is dereferenced, so the item must be in a section when its step is
  // recorded.
  VDXActionHistory& history = detail::stackHistory(*action->getItem().getSlice());
  VDXStepGuard step(history);
  history.push(std::move(action), false);
  // close() comes after the push, so the push lies inside the one step the guard opened.
  step.close();
}

QString vertexRemovalRefusal(MPrimitive geometry) {
  // The default case covers every geometry other than Polygon and Polyline, whose texts give their
  // own minimum.
  switch (geometry) {
    case MPrimitive::Polygon:
      return QStringLiteral(
          "You cannot remove any vertex from this contour.\n\n"
          "Reason: cannot make a closed contour with less than 3 vertices.");
    case MPrimitive::Polyline:
      return QStringLiteral(
          "You cannot remove any vertex from this contour.\n\n"
          "Reason: cannot make an open contour with less than 2 vertices.");
    default:
      return QStringLiteral("You cannot remove this vertex.\n\nReason: it is the last one.");
  }
}

}  // namespace

VDXVertexEditing::VDXVertexEditing() = default;

VDXVertexEditing::~VDXVertexEditing() = default;

void VDXVertexEditing::grab(ModelItem& item, const Vector<int>& p) {
  // A drag still under way is recorded as its own step before the new grab replaces it.
  release();
  const int index = item.findNearestVertex(p, grabRadius);
  // With no vertex within grabRadius, pendingMove_ stays null after release(), so drag() does
  // nothing and dragging() is false.
  if (index < 0) return;
  pendingMove_ = std::make_unique<VDXMoveVertexAction>(item);
  pendingMove_->setIndex(static_cast<unsigned int>(index));
  // Stays false until the first drag(), so a grab followed by release() alone records nothing.
  pendingMoved_ = false;
}

void VDXVertexEditing::drag(const Vector<int>& p) {
  if (pendingMove_ == nullptr) return;
  pendingMove_->setPoint(p);
  // Each drag applies at once, so the item shows the vertex under the pointer; the step is
  // recorded only at release().
  pendingMove_->apply();
  pendingMoved_ = true;
}

void VDXVertexEditing::release() {
  // Moving out of pendingMove_ leaves it null on every path below, so dragging() is false after
  // any release().
  std::unique_ptr<VDXMoveVertexAction> move = std::move(pendingMove_);
  // No step for a grab without a drag or for a move the action reports as null.
  if (move == nullptr || !pendingMoved_ || move->isNull()) return;
  recordVertexStep(std::move(move));
}

void VDXVertexEditing::drop() {
  // The action is discarded without revert, so the vertex stays where the last drag() put it and
  // no step is recorded.
  pendingMove_.reset();
  pendingMoved_ = false;
}

void VDXVertexEditing::insert(ModelItem& item, const Vector<int>& p, int radius) {
  const int index = item.findInsertion(p, radius);
  // A negative index from findInsertion means no place within the radius; nothing changes and no
  // step is recorded.
  if (index < 0) return;
  auto insertion = std::make_unique<VDXInsertVertexAction>(item);
  insertion->setIndex(static_cast<unsigned int>(index));
  insertion->setPoint(p);
  insertion->apply();
  recordVertexStep(std::move(insertion));
}

void VDXVertexEditing::remove(ModelItem& item, const Vector<int>& p, int radius, QWidget* parent) {
  const int index = item.findNearestVertex(p, radius);
  if (index < 0) return;
  // The item's model is dereferenced here; its geometry decides the minimum vertex count.
  const MPrimitive geometry = item.getModel()->getProperties().getGeometry();
  // The lookup comes first, so a click far from every vertex shows no warning; the refusal comes
  // before any action is built, so the item is untouched.
  if (item.getSize() <= detail::minimumVertexCount(geometry)) {
    VDXPrompter::current().message(QMessageBox::Warning, parent, QStringLiteral("Warning"),
                                   vertexRemovalRefusal(geometry));
    return;
  }
  auto removal = std::make_unique<VDXRemoveVertexAction>(item);
  removal->setIndex(static_cast<unsigned int>(index));
  removal->apply();
  recordVertexStep(std::move(removal));
}
