// The item lists of models and sections.
#include "stack/modelitemowner.h"

#include <algorithm>

#include "stack/modelitem.h"

ModelItemOwner::ModelItemOwner() = default;

ModelItemOwner::~ModelItemOwner() {
  // Each item leaves this list before it is deleted, so its destructor,
  // which empties every list that still holds it, never meets this list
  // again, even when the item's own pointers name another owner.
  while (!items_.empty()) {
    ModelItem* item = items_.front();
    removeItem(*item);
    delete item;
  }
}

bool ModelItemOwner::holds(const ModelItem& item) const {
  const auto& lists = item.lists_;
  return std::find(lists.begin(), lists.end(), this) != lists.end();
}

void ModelItemOwner::addItem(ModelItem& item) {
  if (holds(item)) return;
  items_.push_back(&item);
  item.lists_.push_back(this);
}

void ModelItemOwner::removeItem(ModelItem& item) {
  const auto listed = std::find(items_.begin(), items_.end(), &item);
  if (listed == items_.end()) return;
  items_.erase(listed);
  auto& lists = item.lists_;
  lists.erase(std::find(lists.begin(), lists.end(), this));
}

ModelItem* ModelItemOwner::getSelectedItem() {
  for (ModelItem* item : items_)
    if (!item->getSelection().isEmpty()) return item;
  return nullptr;
}

ModelItem* ModelItemOwner::buddyItem(const ModelItem& item) {
  for (ModelItem* candidate : items_) {
    if (candidate != &item && candidate->getModel() == item.getModel() &&
        candidate->getProperties() == item.getProperties())
      return candidate;
  }
  return nullptr;
}

std::vector<ModelItem*> ModelItemOwner::intersection(const ModelItemOwner& other) const {
  std::vector<ModelItem*> common;
  for (ModelItem* item : items_)
    if (other.holds(*item)) common.push_back(item);
  return common;
}
