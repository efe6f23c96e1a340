// The vertex selection of a model item.
#include "stack/modelitemselection.h"

#include <algorithm>

ModelItemSelection::ModelItemSelection() = default;

void ModelItemSelection::invert() { flags_.flip(); }

void ModelItemSelection::set(bool b) { std::fill(flags_.begin(), flags_.end(), b); }

// The clearing comes first, so set(true, i, true) leaves flag i as the only one set.
void ModelItemSelection::set(bool b, int i, bool clearOthers) {
  if (clearOthers) set(false);
  flags_[i] = b;
}

bool ModelItemSelection::isEmpty() const {
  return std::none_of(flags_.begin(), flags_.end(), [](bool f) { return f; });
}

bool ModelItemSelection::isComplete() const {
  return std::all_of(flags_.begin(), flags_.end(), [](bool f) { return f; });
}

int ModelItemSelection::getSize() const {
  // Counts the set flags: flags (1, 0, 1) give 2 while the length is 3.
  return static_cast<int>(std::count(flags_.begin(), flags_.end(), true));
}

void ModelItemSelection::remove(int i) { flags_.erase(flags_.begin() + i); }

void ModelItemSelection::remove(int i, int j) {
  // The end iterator is j + 1 because erase excludes it: remove(2, 4) drops flags 2, 3 and 4.
  flags_.erase(flags_.begin() + i, flags_.begin() + j + 1);
}

void ModelItemSelection::insert(int i, bool b) { flags_.insert(flags_.begin() + i, b); }

// resize keeps the existing flags, so set(false) is needed to clear them.
void ModelItemSelection::reset(int n) {
  if (n >= 0) flags_.resize(n);
  set(false);
}
