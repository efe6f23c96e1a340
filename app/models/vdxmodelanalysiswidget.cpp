// The "Models" sheet.
#include "app/models/vdxmodelanalysiswidget.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "app/models/vdxmodelanalysistable.h"

// Each table is tied to one geometry at construction. It has no stack yet, so setModelGeometry
// only clears it.
VDXModelAnalysisWidget::VDXModelAnalysisWidget(QWidget* parent) : QWidget(parent) {
  auto* tabs = new QTabWidget(this);
  const struct {
    MPrimitive geometry;
    const char* title;
  } sheets[] = {{MPrimitive::Polygon, "Closed surfaces"},
                {MPrimitive::Polyline, "Open surfaces"},
                {MPrimitive::Polypoint, "Point clouds"}};
  // Tab order is closed surfaces, then open surfaces, then point clouds, matching the sheets
  // array.
  for (int k = 0; k < 3; ++k) {
    tables_[k] = new VDXModelAnalysisTable(tabs);
    tables_[k]->setModelGeometry(sheets[k].geometry);
    tabs->addTab(tables_[k], QString::fromLatin1(sheets[k].title));
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
}

VDXModelAnalysisWidget::~VDXModelAnalysisWidget() = default;

void VDXModelAnalysisWidget::setStack(const VDXStack& stack) {
  // Each table computes its rows in turn, in tab order, when it receives the stack.
  for (VDXModelAnalysisTable* table : tables_) table->setStack(stack);
}

void VDXModelAnalysisWidget::setWork(VDXSheetWork* work) {
  for (VDXModelAnalysisTable* table : tables_) table->setWork(work);
}

// Only the inner tab on display is visible, so only its selection is copied.
void VDXModelAnalysisWidget::copySelection() const {
  for (const VDXModelAnalysisTable* table : tables_)
    if (table->isVisible()) table->copySelection();
}

// As with copy, only the table on display is saved.
void VDXModelAnalysisWidget::save() const {
  for (const VDXModelAnalysisTable* table : tables_)
    if (table->isVisible()) table->save();
}
