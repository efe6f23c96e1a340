// The key of a model in lists and menus.
#include "app/views/vdxmodelkey.h"

#include "stack/stack.h"

QVariant modelKey(const Model& model) {
  // The QVariant holds the address as a plain integer, so the key neither refers to the model nor
  // keeps it alive.
  return QVariant::fromValue(reinterpret_cast<quintptr>(&model));
}

const Model* modelOfKey(const QVariant& key) {
  return reinterpret_cast<const Model*>(key.value<quintptr>());
}

Model* stackModelOfKey(Stack& stack, const QVariant& key) {
  const quintptr address = key.value<quintptr>();
  // Only addresses are compared. The pointer returned is the stack's own, and the key is never
  // dereferenced.
  for (int i = 0; i < stack.getNumModels(); ++i)
    if (reinterpret_cast<quintptr>(stack.getModel(i)) == address) return stack.getModel(i);
  return nullptr;
}
