// VDXModelItemDialogMediator: the logic of the item properties dialog.
#pragma once

#include <QObject>

#include "stack/modelitemproperties.h"

class ModelItem;
class QPushButton;
class VDXModelItemDialog;
class VDXModelItemPropertiesEditor;
class VDXModelNameEditor;
class VDXModelPropertiesEditor;

// With E the attributes the item box shows, D the model's default item
// attributes and S the item's own: "Defaults" is on when E differs from D,
// "Apply" and "Cancel" when E - D (what E changes relative to D) differs
// from S. Apply gives the item E - D through one
// VDXItemSelectionAttributesAction, applied and recorded as one step on the
// history of the item's stack (a point set partly selected splits: the
// unselected points keep the old attributes in a new item); nothing when
// E - D equals S. Every command runs behind the GUI guard.
class VDXModelItemDialogMediator : public QObject {
  Q_OBJECT

 public:
  explicit VDXModelItemDialogMediator(VDXModelItemDialog& dialog);

  // The two boxes of the model are only shown: they are disabled.
  void setModelNameEditor(VDXModelNameEditor& editor);
  void setModelPropertiesEditor(VDXModelPropertiesEditor& editor);
  void setModelItemPropertiesEditor(VDXModelItemPropertiesEditor& editor);
  void setDefaultButton(QPushButton& button);
  void setApplyButton(QPushButton& button);
  void setCancelButton(QPushButton& button);
  void setOkButton(QPushButton& button);
  // Shows the item's model and the item's effective attributes.
  void setItem(ModelItem& item);

 public slots:
  void stateChange();
  void apply();
  void cancel();
  void applyAndClose();
  void restoreDefaults();

 private:
  const ModelItemProperties& modelDefaults() const;

  VDXModelItemDialog& dialog_;
  ModelItem* item_;
  VDXModelNameEditor* nameEditor_;
  VDXModelPropertiesEditor* propertiesEditor_;
  VDXModelItemPropertiesEditor* itemPropertiesEditor_;
  QPushButton* defaultButton_;
  QPushButton* applyButton_;
  QPushButton* cancelButton_;
  QPushButton* okButton_;
};
