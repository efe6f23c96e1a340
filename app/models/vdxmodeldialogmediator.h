// VDXModelDialogMediator: the logic of the model dialog: its four modes,
// the creation, deletion and edition of models, and the name check.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "app/core/vdxeventclient.h"

class Model;
class QPushButton;
class VDXModelDialog;
class VDXModelItemPropertiesEditor;
class VDXModelListWidget;
class VDXModelNameEditor;
class VDXModelPropertiesEditor;
class VDXStack;

// Modes, and what each enables:
// - standard (at first, and after every command): the list and "New"; the
//   editors cleared.
// - creation ("New"): a new model named "Model <n + 1>" for a stack of n
//   models, with the default properties, shown in the editors (all on, the
//   geometry too); "Apply" adds it to the stack once its name passes the
//   check, "Cancel" drops it.
// - selection (models chosen in the list): "Delete" and the list; one model
//   shows its name and properties, several the properties they share (the
//   name box cleared and off); the geometry cannot change. The first edit
//   enters
// - edition: only "Apply" (rename one model; give each selected model the
//   attributes the boxes define) and "Cancel" (show the models again).
//
// Each row of the list stands for its own model (app/views/vdxmodelrows):
// names may repeat, and a name that is not valid UTF-8 shows otherwise
// than it is, yet its model is chosen, edited, renamed and deleted like
// any other.
//
// Name check: an edited name (blanks simplified) must be one no other
// model of the stack has (a model keeps its own name, byte for byte, even
// one another model shares; a new model's proposed name is looked up too),
// not empty, and one a stack file can hold; otherwise a warning box titled
// "Veldra" says which, and the mode stays with the edits.
//
// Every change marks the stack modified and is announced on the bus
// (VDXModelCreateEvent, VDXModelDeleteEvent per model after its items left
// their sections and before it goes, VDXModelPropertiesEvent per edited
// model with its former attributes). Nothing is recorded for undo;
// deleting models asks first when they hold items ("Confirm deletion"),
// then clears the stack's undo history, whose steps may name the models'
// items. Every command runs behind the GUI guard. GUI thread only.
class VDXModelDialogMediator : public QObject, private VDXEventClient {
  Q_OBJECT

 public:
  explicit VDXModelDialogMediator(VDXModelDialog& dialog);
  ~VDXModelDialogMediator() override;

  void setModelListWidget(VDXModelListWidget& list);
  void setModelNameEditor(VDXModelNameEditor& editor);
  void setModelPropertiesEditor(VDXModelPropertiesEditor& editor);
  void setModelItemPropertiesEditor(VDXModelItemPropertiesEditor& editor);
  void setNewButton(QPushButton& button);
  void setDeleteButton(QPushButton& button);
  void setApplyButton(QPushButton& button);
  void setCancelButton(QPushButton& button);
  // Standard mode.
  void initialize();
  // Lists the stack's models (the list sorts them).
  void setStack(VDXStack& stack);

 public slots:
  void setModeCreation();
  void applyCreation();
  void cancelCreation();
  void modelSelectionChange();
  void deleteSelectedModels();
  void setModeEdition();
  void applyEdition();
  void cancelEdition();

 private:
  void enterStandardMode();
  void enterSelectionMode();
  // Apply and Cancel to the mode's slots (creation or edition).
  template <class Apply, class Cancel>
  void connectChoices(Apply apply, Cancel cancel);
  void disconnectMode();
  void enableEditors(bool name, bool properties);
  // Whether the name in the name box may be given to `model` (see above);
  // a refusal is shown.
  bool checkModelName(const Model& model, bool creating) const;
  void refuseName(const QString& text) const;

  VDXModelDialog& dialog_;
  QPointer<VDXStack> stack_;
  VDXModelListWidget* list_;
  VDXModelNameEditor* nameEditor_;
  VDXModelPropertiesEditor* propertiesEditor_;
  VDXModelItemPropertiesEditor* itemPropertiesEditor_;
  QPushButton* newButton_;
  QPushButton* deleteButton_;
  QPushButton* applyButton_;
  QPushButton* cancelButton_;
  std::unique_ptr<Model> newModel_;
  std::vector<Model*> selected_;
  std::vector<QMetaObject::Connection> modeConnections_;
};
