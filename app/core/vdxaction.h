// VDXAction: the base of every undoable edit: it knows how to apply the
// edit and how to take it back, and keeps what it needs for both.
#pragma once

#include <QString>

// Once recorded in a history (VDXActionHistory), an action is reverted and
// applied alternately by Undo and Redo, starting from the applied state;
// before that an editor may apply it several times (a vertex being
// dragged). Every concrete apply() and revert() calls the base version
// first, so that reverted() follows the action's state: the destructors of
// the actions that hold objects out of the data model (a deleted item, a
// removed section) decide from it whether they own them.
//
// Actions keep detached copies of what they restore (vertex lists,
// selections, attributes) and refer to items, models and sections by
// pointer: those must outlive every step that names them (the model
// dialogs clear the history before deleting a model outside it).
class VDXAction {
 public:
  // Not reverted.
  VDXAction();
  VDXAction(const VDXAction&) = delete;
  VDXAction& operator=(const VDXAction&) = delete;
  virtual ~VDXAction();

  // Whether applying would change nothing; false here.
  virtual bool isNull() const;
  // False here.
  virtual bool operator==(const VDXAction& a) const;
  virtual bool operator!=(const VDXAction& a) const;
  // Set and clear the reverted flag.
  virtual void apply();
  virtual void revert();
  // A short text for the Undo and Redo menu entries; here "(No description
  // available for this action)". The flag changes no text.
  virtual QString description(bool) const;

  bool reverted() const { return reverted_; }

 private:
  bool reverted_;
};
