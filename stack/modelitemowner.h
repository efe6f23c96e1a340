// ModelItemOwner: the item list shared by the two holders of model items,
// a model (its items over all sections) and a section (the items of all
// models drawn on it).
#pragma once

#include <vector>

class ModelItem;

// The list holds each item at most once, in the order the items were
// added. An item is normally in one model's and one section's list; it
// enters and leaves them through its own attach and detach operations,
// which call addItem and removeItem, and it remembers every list holding it
// (see ModelItem), so that its destruction takes it out of all of them.
//
// Ownership is shared: an item that some list holds belongs to the lists,
// and the destructor of either owner deletes the items still in its list.
// Each deletion takes the item out of every list first, so a list never
// keeps a pointer to a deleted item, whichever owner goes first and even
// when an item was moved to another owner without leaving the old one.
//
// Indexes are 0-based and not range-tested.
class ModelItemOwner {
 public:
  // An empty list.
  ModelItemOwner();
  ModelItemOwner(const ModelItemOwner&) = delete;
  ModelItemOwner& operator=(const ModelItemOwner&) = delete;
  // Deletes the items still listed, in list order; each leaves the other
  // lists that hold it.
  virtual ~ModelItemOwner();

  int getNumItems() const { return static_cast<int>(items_.size()); }
  ModelItem* getItem(int i) { return items_[i]; }
  const ModelItem* getItem(int i) const { return items_[i]; }
  // Whether the list holds the item. O(1).
  bool holds(const ModelItem& item) const;
  // Appends the item unless the list holds it already. O(1).
  void addItem(ModelItem& item);
  // Takes the item out of the list, keeping the order of the others;
  // nothing when it is absent. O(n).
  void removeItem(ModelItem& item);

  // The first item whose vertex selection is not empty, or null.
  ModelItem* getSelectedItem();
  // The first item, other than `item`, of the same model whose own
  // attributes equal item's (model defaults not merged), or null.
  ModelItem* buddyItem(const ModelItem& item);
  // The items held by both owners, each once, in this owner's order. O(n).
  std::vector<ModelItem*> intersection(const ModelItemOwner& other) const;

 private:
  std::vector<ModelItem*> items_;
};
