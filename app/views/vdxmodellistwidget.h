// VDXModelListWidget: a sorted list of model names from which the user
// picks several at once.
#pragma once

#include <QListWidget>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// Rows show a model name and hold a key under a role of the owner's (how
// the owner tells rows of one name apart and reaches each row's object;
// app/views/vdxmodelrows fills a list with a stack's models that way); the
// owners may use the other inherited QListWidget operations. A row shows
// its name cut to a name's length and keeps it whole when cut
// (VDXShownText::showName), for selectedModels. Extended selection, sorted
// by the names shown. Changes made from code (removeSelectedModels,
// clearSelected) emit no signal, so an owner that reacts to the user is
// not called back by its own updates.
class VDXModelListWidget : public QListWidget {
  Q_OBJECT

 public:
  explicit VDXModelListWidget(QWidget* parent);

  // Appends a row of that name holding `key` under `role` (then sorted in)
  // and returns it; `role` as for setModels.
  QListWidgetItem& addModel(const QString& name, int role, const QVariant& key);
  // Replaces the rows with one per name, the row of names[k] also holding
  // keys[k] under `role`, and returns them in the order of `names`; rows
  // of equal names keep that order. The rows are sorted once, where adding
  // each would sort it in at a cost growing with the rows listed:
  // O(n log n) for n names. `keys` has as many entries as `names`; `role`
  // is a user role other than VDXShownText::kWholeNameRole.
  QList<QListWidgetItem*> setModels(const QStringList& names, int role, const QVariantList& keys);
  // The row shows and keeps another name.
  static void setModelName(QListWidgetItem& row, const QString& name);
  // The whole names of the selected rows, in selectedItems() order (a row
  // added with the inherited operations gives its text). The names may
  // repeat: the owners reach a row's model through its key.
  QStringList selectedModels() const;
  // Removes every selected row.
  void removeSelectedModels();
  // Deselects every row.
  void clearSelected();
};
