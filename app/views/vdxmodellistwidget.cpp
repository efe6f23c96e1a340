// The list of model names.
#include "app/views/vdxmodellistwidget.h"

#include <QSignalBlocker>
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "app/core/vdxshowntext.h"

namespace {

// A row, not yet listed, holding all its data: once in a sorted list, a
// change of its data sorts it in again, at a cost growing with the rows
// listed.
std::unique_ptr<QListWidgetItem> modelRow(const QString& name, int role, const QVariant& key) {
  auto row = std::make_unique<QListWidgetItem>();
  VDXModelListWidget::setModelName(*row, name);
  row->setData(role, key);
  return row;
}

}  // namespace

VDXModelListWidget::VDXModelListWidget(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSortingEnabled(true);
}

QListWidgetItem& VDXModelListWidget::addModel(const QString& name, int role, const QVariant& key) {
  QListWidgetItem* const row = modelRow(name, role, key).release();
  addItem(row);
  return *row;
}

QList<QListWidgetItem*> VDXModelListWidget::setModels(const QStringList& names, int role,
                                                     const QVariantList& keys) {
  clear();
  std::vector<std::unique_ptr<QListWidgetItem>> made;
  made.reserve(names.size());
  for (qsizetype k = 0; k < names.size(); ++k) made.push_back(modelRow(names[k], role, keys[k]));
  // The order in which a sorted list places rows: QListWidgetItem's
  // operator<, which compares the names shown.
  std::vector<std::size_t> order(made.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&made](std::size_t a, std::size_t b) { return *made[a] < *made[b]; });
  QList<QListWidgetItem*> rows;
  for (const std::unique_ptr<QListWidgetItem>& row : made) rows.append(row.get());
  // Appended in that order with sorting off, no row moves.
  setSortingEnabled(false);
  for (const std::size_t k : order) addItem(made[k].release());
  setSortingEnabled(true);
  return rows;
}

void VDXModelListWidget::setModelName(QListWidgetItem& row, const QString& name) {
  VDXShownText::showName(row, name);
}

QStringList VDXModelListWidget::selectedModels() const {
  QStringList names;
  for (const QListWidgetItem* item : selectedItems()) names.append(VDXShownText::wholeName(*item));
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
