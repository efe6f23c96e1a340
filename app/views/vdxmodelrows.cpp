// The rows of model lists that stand for a stack's models.
#include "app/views/vdxmodelrows.h"

#include <QListWidgetItem>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstddef>
#include <unordered_map>

#include "app/views/vdxmodelkey.h"
#include "app/views/vdxmodellistwidget.h"
#include "stack/model.h"
#include "stack/stack.h"

namespace {

// The role under which a row holds its model's key.
constexpr int kModelKeyRole = Qt::UserRole;

// The name a row shows: a name that is not valid UTF-8 shows replacement
// characters.
QString rowName(const Model& model) { return QString::fromStdString(model.getName()); }

}  // namespace

QList<QListWidgetItem*> setModelRows(VDXModelListWidget& list, const Stack& stack,
                                     const std::function<bool(const Model&)>& listed) {
  QStringList names;
  QVariantList keys;
  for (int k = 0; k < stack.getNumModels(); ++k) {
    const Model& model = *stack.getModel(k);
    if (listed && !listed(model)) continue;
    names.append(rowName(model));
    keys.append(modelKey(model));
  }
  return list.setModels(names, kModelKeyRole, keys);
}

QListWidgetItem& addModelRow(VDXModelListWidget& list, const Model& model) {
  return list.addModel(rowName(model), kModelKeyRole, modelKey(model));
}

void setRowModel(QListWidgetItem& row, const Model& model) {
  row.setData(kModelKeyRole, modelKey(model));
  VDXModelListWidget::setModelName(row, rowName(model));
}

QListWidgetItem* rowOfModel(const VDXModelListWidget& list, const Model& model) {
  for (int row = 0; row < list.count(); ++row)
    if (modelOfRow(*list.item(row)) == &model) return list.item(row);
  return nullptr;
}

const Model* modelOfRow(const QListWidgetItem& row) { return modelOfKey(row.data(kModelKeyRole)); }

std::vector<Model*> selectedRowModels(Stack& stack, const VDXModelListWidget& list) {
  // The stack's models indexed once: a stack may hold 100,000 models, and
  // the user may choose them all.
  std::unordered_map<const Model*, Model*> held;
  held.reserve(static_cast<std::size_t>(stack.getNumModels()));
  for (int k = 0; k < stack.getNumModels(); ++k) held.emplace(stack.getModel(k), stack.getModel(k));
  std::vector<Model*> chosen;
  for (const QListWidgetItem* const row : list.selectedItems()) {
    const auto found = held.find(modelOfRow(*row));
    if (found != held.end()) chosen.push_back(found->second);
  }
  return chosen;
}
