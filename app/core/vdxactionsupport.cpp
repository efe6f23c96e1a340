// Shared parts of the undoable actions.
#include "app/core/vdxactionsupport.h"

#include <vector>

#include "stack/modelitem.h"
#include "stack/modelitemowner.h"

namespace detail {

Vertices<int> detachedCopy(const Vertices<int>& v) {
  Vertices<int> copy(v);
  copy.detach();
  return copy;
}

void selectInserted(ModelItem& item, int i) {
  if (item.isConnected())
    item.getSelection().set(true);
  else
    item.getSelection().set(true, i, false);
}

int takeItem(ModelItemOwner& list, ModelItem& item) {
  for (int i = 0; i < list.getNumItems(); ++i) {
    if (list.getItem(i) == &item) {
      list.removeItem(item);
      return i;
    }
  }
  return -1;
}

void putItem(ModelItemOwner& list, ModelItem& item, int place) {
  if (place < 0 || place >= list.getNumItems()) {
    list.addItem(item);
    return;
  }
  // The list only appends: lift the items behind the place, append the
  // item, then append them again in their order.
  std::vector<ModelItem*> behind;
  for (int i = place; i < list.getNumItems(); ++i) behind.push_back(list.getItem(i));
  for (ModelItem* other : behind) list.removeItem(*other);
  list.addItem(item);
  for (ModelItem* other : behind) list.addItem(*other);
}

}  // namespace detail
