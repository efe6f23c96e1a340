// The base of the analyses of one model item.
#include "stack/modelitemanalysis.h"

ModelItemAnalysis::ModelItemAnalysis() : item_(nullptr) {}

ModelItemAnalysis::~ModelItemAnalysis() = default;

void ModelItemAnalysis::setModelItem(const ModelItem& item) {
  if (&item == item_) return;
  item_ = &item;
  clear();
}
