// The undo history of one stack.
#include "app/core/vdxactionhistory.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>

#include "foundation/usageerror.h"

VDXActionHistory::VDXActionHistory() : stepOpen_(false) {}

// The flag is cleared first so that destroyUndoList does not open a fresh empty step in a history
// that is going away.
VDXActionHistory::~VDXActionHistory() {
  stepOpen_ = false;
  clear();
}

void VDXActionHistory::openStep() {
  if (stepOpen_)
    throwError<UsageError>("void VDXActionHistory::openStep()", "A step is already open");
  undoList_.push_back(std::make_unique<VDXActionList>());
  stepOpen_ = true;
}

void VDXActionHistory::requireOpenStep() const {
  // Without an application object the thread is not checked, so code running before one exists
  // passes.
  Q_ASSERT(QCoreApplication::instance() == nullptr ||
           QThread::currentThread() == QCoreApplication::instance()->thread());
  if (!stepOpen_)
    throwError<UsageError>("void VDXActionHistory::push(VDXAction*, const bool)",
                           "No step was open prior to action insertion");
}

void VDXActionHistory::pushOwned(std::unique_ptr<VDXAction> a, bool apply) {
  // The reference is taken before the move, after which a is empty; the action stays alive in the
  // step.
  VDXAction& action = *a;
  undoList_.back()->append(std::move(a));
  if (apply) action.apply();
  destroyRedoList();
}

void VDXActionHistory::closeStep() {
  if (!stepOpen_)
    throwError<UsageError>("void VDXActionHistory::closeStep()", "No open step to close");
  stepOpen_ = false;
  if (undoList_.back()->isEmpty()) {
    undoList_.pop_back();
    return;
  }
  emit changed();
  emit undoEnabled(true);
}

void VDXActionHistory::abortStep() {
  if (!stepOpen_)
    throwError<UsageError>("void VDXActionHistory::abortStep()", "No open step to abort");
  stepOpen_ = false;
  const std::unique_ptr<VDXActionList> step = std::move(undoList_.back());
  undoList_.pop_back();
  std::exception_ptr firstError;
  // Each error is caught so the earlier actions still get reverted: with three actions where the
  // second's revert fails, the first is still reverted, then that error is rethrown.
  for (int i = step->getNumActions() - 1; i >= 0; --i) {
    try {
      step->getAction(i).revert();
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  }
  step->destroy();
  if (firstError) std::rethrow_exception(firstError);
}

QString VDXActionHistory::getUndoDescription(bool b) const {
  if (!isUndoable()) return QStringLiteral("(Nothing to undo)");
  const VDXActionList& step = *undoList_.back();
  // An open step sits at the back of undoList_ and counts as undoable; while nothing is pushed to
  // it the description is an empty string.
  return step.isEmpty() ? QString() : step.getAction(0).description(b);
}

QString VDXActionHistory::getRedoDescription(bool b) const {
  if (!isRedoable()) return QStringLiteral("(Nothing to redo)");
  // No emptiness check is needed: only closed steps reach the redo list, and closeStep drops empty
  // ones.
  return redoList_.back()->getAction(0).description(b);
}

void VDXActionHistory::clear() {
  destroyUndoList();
  destroyRedoList();
  emit changed();
}

void VDXActionHistory::destroySteps(Steps& steps) {
  // Resetting each in turn deletes the steps oldest first, before the vector is emptied.
  for (auto& step : steps) step.reset();
  steps.clear();
}

void VDXActionHistory::destroyUndoList() {
  destroySteps(undoList_);
  // The step being recorded went with the others; its recorder still holds
  // it open (a tool whose run processes events while another window
  // clears the history), so the recording goes on in a new step.
  if (stepOpen_) undoList_.push_back(std::make_unique<VDXActionList>());
  emit undoEnabled(false);
}

void VDXActionHistory::destroyRedoList() {
  destroySteps(redoList_);
  emit redoEnabled(false);
}

void VDXActionHistory::undo() {
  // An open step would be the back of undoList_, so undoing then would take a half-recorded step.
  if (!isUndoable() || stepOpen_) return;
  undoList_.back()->revert();
  redoList_.push_back(std::move(undoList_.back()));
  undoList_.pop_back();
  emit changed();
  emit redoEnabled(true);
  emit undoEnabled(isUndoable());
}

void VDXActionHistory::redo() {
  if (!isRedoable() || stepOpen_) return;
  redoList_.back()->apply();
  undoList_.push_back(std::move(redoList_.back()));
  redoList_.pop_back();
  emit changed();
  emit undoEnabled(true);
  emit redoEnabled(isRedoable());
}
