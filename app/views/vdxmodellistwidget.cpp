// The list of model names.
#include "app/views/vdxmodellistwidget.h"

#include <QSignalBlocker>

VDXModelListWidget::VDXModelListWidget(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSortingEnabled(true);
}

QStringList VDXModelListWidget::selectedModels() const {
  QStringList names;
  for (const QListWidgetItem* item : selectedItems()) names.append(item->text());
  return names;
}

void VDXModelListWidget::removeSelectedModels() {
  const QSignalBlocker blocker(this);
  for (int row = count() - 1; row >= 0; --row)
    if (item(row)->isSelected()) delete takeItem(row);
}

void VDXModelListWidget::clearSelected() {
  const QSignalBlocker blocker(this);
  for (int row = count() - 1; row >= 0; --row) item(row)->setSelected(false);
}
