// VDXModelExchangeDialogMediator: the logic of the model transfer dialog:
// copying models between two open stacks of the same shape.
#pragma once

#include <QObject>
#include <string>

#include "app/core/vdxeventclient.h"

class Model;
class ModelItem;
class QDialog;
class QLabel;
class QPushButton;
class Stack;
class VDXModelListWidget;
class VDXStack;
class VDXStackListWidget;

// Each side of the dialog picks one open stack and shows its models. Two
// stacks are compatible when they are different stacks with as many
// sections and the same image size on every section; an incompatible
// choice is refused with a warning box (silently for the same stack on both
// sides) and leaves that side without a stack. A transfer copies the
// selected models of one side into the other side's stack, each item to
// the section of the same index; a model whose name the target already has
// is replaced, duplicated under the name followed by " (copy)" (as often as
// needed) or appended to, as the user answers per model or once for all.
// Each row of a side's list stands for its own model (app/views/
// vdxmodelrows), so the source of a transfer is the chosen row's model
// even where names repeat or are not valid UTF-8; the target's model that
// it meets is the first of its name.
//
// Transfers change the target directly and are not undoable. Replacing
// deletes the target's model outside the undo history, so the target's
// history is cleared first (its steps may refer to that model's items).
// Every change is announced on the bus (sender: this mediator) and marks
// the target modified.
//
// Modes (what is enabled): standard (neither model list nor arrow; also
// whenever a side has no stack), choice (both lists, selections cleared,
// no arrow: both sides have a stack), model chosen on the left (">") or on
// the right ("<"). A side's list shows its stack's names as soon as the
// stack is chosen.
class VDXModelExchangeDialogMediator : public QObject, private VDXEventClient {
  Q_OBJECT

 public:
  explicit VDXModelExchangeDialogMediator(QDialog& dialog);
  ~VDXModelExchangeDialogMediator() override;

  void setStackListWidgets(VDXStackListWidget& left, VDXStackListWidget& right);
  void setModelListWidgets(VDXModelListWidget& left, VDXModelListWidget& right);
  void setLeftToRightButton(QPushButton& button);
  void setRightToLeftButton(QPushButton& button);
  void setModelLabelLeft(QLabel& label);
  void setModelLabelRight(QLabel& label);
  // Lists every open stack of the stack server, in opening order, on both
  // sides; standard mode.
  void initialize();

  // True when either is null; false for the same stack (no message), for
  // different section counts or a section whose image sizes differ (each
  // with its warning box).
  bool compatibleStacks(const VDXStack* a, const VDXStack* b) const;
  // The name, followed by " (copy)" as many times as needed for a name no
  // model of the target has.
  static std::string generateCopyName(const std::string& name, const Stack& target);

 public slots:
  void stackSelectionChangeLeft();
  void stackSelectionChangeRight();
  void modelSelectionChangeLeft();
  void modelSelectionChangeRight();
  // From ">" left to right, from "<" right to left.
  void processTransferRequest();

 private:
  enum class Mode { Standard, Choice, ModelChosenLeft, ModelChosenRight };

  // The stack chosen on a side, or null when none is or it is refused.
  VDXStack* stackSelectionChange(VDXStackListWidget& list, QLabel& label,
                                 VDXModelListWidget& models, const VDXStack* other);
  void stacksChanged();
  void enterMode(Mode mode);
  void transfer(VDXModelListWidget& from, VDXModelListWidget& to, VDXStack& source,
                VDXStack& target);
  // A new model of the target named `copyName`, with the properties of the
  // source's model `original` and copies of its items; returns it.
  Model& copyModel(const Model& original, const std::string& copyName, const VDXStack& source,
                   VDXStack& target);
  // Copies of the items of the source's model `original` added to the
  // target's model of its name.
  void appendModel(const Model& original, const VDXStack& source, VDXStack& target);
  void deleteModel(const std::string& name, VDXStack& target);
  // Copies of the items of `from` (on source sections) made items of `to`
  // on the target sections of the same indexes, each announced.
  void copyItems(const Model& from, const Stack& source, Model& to, VDXStack& target);

  QDialog& dialog_;
  VDXStack* leftStack_;
  VDXStack* rightStack_;
  VDXStackListWidget* leftStacks_;
  VDXStackListWidget* rightStacks_;
  VDXModelListWidget* leftModels_;
  VDXModelListWidget* rightModels_;
  QPushButton* leftToRight_;
  QPushButton* rightToLeft_;
  QLabel* leftLabel_;
  QLabel* rightLabel_;
};
