// The key by which lists and menus that show models by name keep the model
// behind each row or entry: names change and may repeat (and may not come
// back from text exactly), the model does not.
#pragma once

#include <QVariant>

class Model;
class Stack;

// The model's key: its address.
QVariant modelKey(const Model& model);
// The model whose key it is, for holders that drop the keys of models
// deleted (the key of none: a null pointer).
const Model* modelOfKey(const QVariant& key);
// The stack's model of the key; null when the stack has none (a model
// deleted since, another stack's, an empty key). No model is read through
// the key, so the key of a model gone is harmless. Linear in the stack's
// models.
Model* stackModelOfKey(Stack& stack, const QVariant& key);
