// VDXModelListWidget: a sorted list of model names from which the user
// picks several at once.
#pragma once

#include <QListWidget>
#include <QStringList>

// Rows carry only a model name; the dialogs that show the list fill it
// with the inherited QListWidget operations. Extended selection, sorted.
// Changes made from code (removeSelectedModels, clearSelected) emit no
// signal, so an owner that reacts to the user is not called back by its
// own updates.
class VDXModelListWidget : public QListWidget {
  Q_OBJECT

 public:
  explicit VDXModelListWidget(QWidget* parent);

  // The names of the selected rows, in selectedItems() order.
  QStringList selectedModels() const;
  // Removes every selected row.
  void removeSelectedModels();
  // Deselects every row.
  void clearSelected();
};
