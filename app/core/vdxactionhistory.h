// VDXActionHistory: the undo history of one stack: the steps that can be
// undone and those that can be redone, without a limit on their number.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "app/core/vdxactionlist.h"

// Recording an edit: build and configure the actions, apply them, then
// openStep(), push(action, false) for each, closeStep(). A step is undone
// and redone as a whole; its description is that of its first action.
// Recording anything new (push) destroys the redo list. Destroying a step
// destroys its actions, which delete what they hold out of the data model
// (redo steps are in their reverted state, undo steps in their applied
// one).
//
// A slot that records should hold a VDXStepGuard rather than call
// openStep/closeStep itself: on an error the guard aborts the open step
// (abortStep), so no step is ever left half recorded.
//
// Misuse throws UsageError and leaves the history unchanged. An error of an
// action's apply or revert passes out of push, undo and redo: in push the
// action is then part of the open step and the redo list is kept; in undo
// and redo the step stays where it was and nothing is emitted. Undo and
// Redo do nothing while a step is open. GUI thread only.
class VDXActionHistory : public QObject {
  Q_OBJECT

 public:
  // Both lists empty, no step open.
  VDXActionHistory();
  // clear().
  ~VDXActionHistory() override;

  // Starts recording a step. UsageError "A step is already open".
  void openStep();
  // Appends a to the open step, which owns it from then on, applies it when
  // `apply` is true, then destroys the redo list. UsageError "No step was
  // open prior to action insertion" without an open step; a is then left
  // with the caller.
  template <class A>
  void push(std::unique_ptr<A>&& a, bool apply) {
    requireOpenStep();
    pushOwned(std::unique_ptr<VDXAction>(std::move(a)), apply);
  }
  // Ends the open step: an empty one is destroyed silently; otherwise
  // changed() and undoEnabled(true). UsageError "No open step to close".
  void closeStep();
  // Takes back the open step: reverts its actions last to first, destroys
  // them and removes the step; nothing is emitted. The step is gone even
  // when a revert fails; the first such error is then thrown. UsageError
  // "No open step to abort" without an open step.
  void abortStep();
  bool isStepOpen() const { return stepOpen_; }

  bool isUndoable() const { return !undoList_.empty(); }
  bool isRedoable() const { return !redoList_.empty(); }
  // The first action's description of the step Undo (Redo) would take, or
  // "(Nothing to undo)" ("(Nothing to redo)").
  QString getUndoDescription(bool b) const;
  QString getRedoDescription(bool b) const;

  // Destroys both lists, then changed().
  void clear();
  // Destroys every undo (redo) step, oldest first, then undoEnabled(false)
  // (redoEnabled(false)). A step open meanwhile goes with its actions, and
  // the recording goes on in a new, empty step: its recorder's later
  // pushes, closeStep and abortStep work on that one.
  void destroyUndoList();
  void destroyRedoList();

 public slots:
  // Reverts the last step and moves it to the redo list, then changed(),
  // redoEnabled(true), undoEnabled(isUndoable()). Nothing when there is
  // nothing to undo.
  void undo();
  // Applies the last undone step and moves it back, then changed(),
  // undoEnabled(true), redoEnabled(isRedoable()). Nothing when there is
  // nothing to redo.
  void redo();

 signals:
  void changed();
  void undoEnabled(bool enabled);
  void redoEnabled(bool enabled);

 private:
  using Steps = std::vector<std::unique_ptr<VDXActionList>>;

  static void destroySteps(Steps& steps);
  void requireOpenStep() const;
  void pushOwned(std::unique_ptr<VDXAction> a, bool apply);

  Steps undoList_;
  Steps redoList_;
  bool stepOpen_;
};
