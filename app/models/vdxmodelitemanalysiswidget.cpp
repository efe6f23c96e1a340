// The "Items" sheet.
#include "app/models/vdxmodelitemanalysiswidget.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxstack.h"
#include "app/models/vdxmodelitemanalysistable.h"
#include "app/views/vdxmodellistwidget.h"
#include "app/views/vdxmodelrows.h"
#include "app/widgets/vdxsplitter.h"
#include "stack/model.h"

VDXModelItemAnalysisWidget::VDXModelItemAnalysisWidget(QWidget* parent)
    : QWidget(parent), list_(nullptr), table_(nullptr), stack_(nullptr) {
  auto* splitter = new VDXSplitter(this, QStringLiteral("itemAnalysisWidgetSplitter"));
  splitter->setOrientation(Qt::Horizontal);
  splitter->setChildrenCollapsible(false);
  list_ = new VDXModelListWidget(splitter);
  table_ = new VDXModelItemAnalysisTable(splitter);
  splitter->addWidget(list_, 250);
  splitter->addWidget(table_, 850);
  splitter->restore();
  // Selection changes reach modelSelectionChange only through the GUI guard, like the commands of
  // the other sheets.
  VDXGuiGuard::connect(list_, &QListWidget::itemSelectionChanged, this,
                       &VDXModelItemAnalysisWidget::modelSelectionChange);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(splitter);
}

VDXModelItemAnalysisWidget::~VDXModelItemAnalysisWidget() = default;

// The list is rebuilt with its signals blocked, so the transient selections of the rebuild never
// call modelSelectionChange against a half-filled map; the table is then emptied explicitly, since
// no model is chosen yet.
void VDXModelItemAnalysisWidget::setStack(const VDXStack& stack) {
  stack_ = &stack;
  {
    const QSignalBlocker blocker(list_);
    const QList<QListWidgetItem*> rows = setModelRows(*list_, stack);
    rows_.clear();
    // Rows are paired with models by index, so setModelRows must return one row per model in the
    // stack's model order, whatever order the list shows them in.
    for (int k = 0; k < stack.getNumModels(); ++k) rows_.emplace(stack.getModel(k), rows[k]);
  }
  table_->setStack(stack);
}

QListWidgetItem* VDXModelItemAnalysisWidget::rowOf(const Model& model) const {
  const auto found = rows_.find(&model);
  return found == rows_.end() ? nullptr : found->second;
}

// modelOfRow gives a pointer that is dereferenced without a check, so every row of the list must
// stand for a model.
const Model& VDXModelItemAnalysisWidget::modelOf(const QListWidgetItem& row) {
  return *modelOfRow(row);
}

// A model already listed is ignored, so repeated add events for one model leave one row and one
// map entry.
void VDXModelItemAnalysisWidget::addModel(const Model& model) {
  if (rowOf(model) != nullptr) return;
  rows_.emplace(&model, &addModelRow(*list_, model));
}

void VDXModelItemAnalysisWidget::renameModel(const Model& model) {
  QListWidgetItem* const row = rowOf(model);
  if (row != nullptr) setRowModel(*row, model);
}

// Signals are blocked so that deleting a selected row does not run modelSelectionChange; the map
// entry goes first, so the map never holds a deleted row.
void VDXModelItemAnalysisWidget::removeModel(const Model& model) {
  QListWidgetItem* const row = rowOf(model);
  if (row == nullptr) return;
  const QSignalBlocker blocker(list_);
  rows_.erase(&model);
  delete row;
  // The table shows another model: its rows and the user's choice stay as they are.
  if (table_->getModel() != &model) return;
  // The table would otherwise keep pointing at a model about to be deleted, so it falls back to
  // the empty state of its stack.
  list_->clearSelected();
  table_->setStack(*stack_);
}

// Nothing can be shown before a stack is set. With several rows chosen, only the first of
// selectedItems() counts; each row resolves to its own model, so two models both named "A" stay
// apart.
void VDXModelItemAnalysisWidget::modelSelectionChange() {
  if (stack_ == nullptr) return;
  // The row's model, not the first of its name: names may repeat.
  const QList<QListWidgetItem*> chosen = list_->selectedItems();
  if (chosen.isEmpty()) {
    table_->setStack(*stack_);
    return;
  }
  setModel(modelOf(*chosen.first()));
}

// These members only forward to the table, which does the measuring, copying and saving.
void VDXModelItemAnalysisWidget::setModel(const Model& model) { table_->setModel(model); }

void VDXModelItemAnalysisWidget::setWork(VDXSheetWork* work) { table_->setWork(work); }

void VDXModelItemAnalysisWidget::copySelection() const { table_->copySelection(); }

void VDXModelItemAnalysisWidget::save() const { table_->save(); }
