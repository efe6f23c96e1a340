// The list of model names.
#include "app/views/vdxmodellistwidget.h"

#include <QSignalBlocker>

#include "app/core/vdxshowntext.h"

namespace {

// The whole name of a row, beside the name it shows.
constexpr int kWholeNameRole = Qt::UserRole + 1;

}  // namespace

VDXModelListWidget::VDXModelListWidget(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSortingEnabled(true);
}

QListWidgetItem& VDXModelListWidget::addModel(const QString& name) {
  auto* const row = new QListWidgetItem;
  setModelName(*row, name);
  addItem(row);
  return *row;
}

void VDXModelListWidget::setModelName(QListWidgetItem& row, const QString& name) {
  row.setText(VDXShownText::name(name));
  row.setData(kWholeNameRole, name);
}

QStringList VDXModelListWidget::selectedModels() const {
  QStringList names;
  for (const QListWidgetItem* item : selectedItems()) {
    const QVariant whole = item->data(kWholeNameRole);
    names.append(whole.isValid() ? whole.toString() : item->text());
  }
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
