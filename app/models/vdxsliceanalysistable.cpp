// The table of item counts per section.
#include "app/models/vdxsliceanalysistable.h"

#include <unordered_map>
#include <vector>

#include "app/core/vdxstack.h"
#include "stack/modelitem.h"

VDXSliceAnalysisTable::VDXSliceAnalysisTable(QWidget* parent)
    : VDXTableWidget(parent), stack_(nullptr) {}

VDXSliceAnalysisTable::~VDXSliceAnalysisTable() = default;

// The titles are set before the contents are written, and the previous table is cleared first.
void VDXSliceAnalysisTable::setStack(const VDXStack& stack) {
  stack_ = &stack;
  clear();
  updateHeaders();
  updateContents();
  setAlternateBackgroundColor();
}

void VDXSliceAnalysisTable::updateHeaders() {
  QStringList titles{QStringLiteral("Slice")};
  for (int k = 0; k < stack_->getNumModels(); ++k)
    titles.append(QString::fromStdString(stack_->getModel(k)->getName()));
  setTitles(titles);
}

void VDXSliceAnalysisTable::updateContents() {
  const int models = stack_->getNumModels();
  // Each model maps to its column index, so each item finds its column in one lookup and the pass
  // stays linear in the number of items.
  std::unordered_map<const Model*, int> columnOf;
  for (int k = 0; k < models; ++k) columnOf.emplace(stack_->getModel(k), k);
  setRowCount(stack_->getNumSlices());
  for (int row = 0; row < rowCount(); ++row) {
    const StackSlice& slice = *stack_->getSlice(row);
    std::vector<int> counts(models, 0);
    for (int k = 0; k < slice.getNumItems(); ++k) {
      const ModelItem& item = *slice.getItem(k);
      const auto found = columnOf.find(item.getModel());
      // An item whose model is not among the stack's models is counted nowhere.
      if (found == columnOf.end()) continue;
      // A point-model item adds its number of points, any other item adds 1: a Polypoint item of 5
      // points plus two contours of another model give 5 and 2.
      counts[found->second] +=
          item.getModel()->getProperties().getGeometry() == MPrimitive::Polypoint ? item.getSize()
                                                                                  : 1;
    }
    setText(row, 0, QString::fromStdString(slice.getName()));
    // Column 0 holds the section name, so model k is written to column k + 1.
    for (int k = 0; k < models; ++k) setText(row, k + 1, QString::number(counts[k]));
  }
}
