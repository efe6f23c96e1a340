// The rows of a model list (VDXModelListWidget) that stand for the models
// of one stack: each row holds its model's key (modelKey), by which the
// dialogs and windows that show the list reach the row's own model. Names
// repeat and may not come back from text (a name that is not valid UTF-8
// shows replacement characters), so a row is never looked up by its name.
#pragma once

#include <QList>
#include <functional>
#include <vector>

class Model;
class QListWidgetItem;
class Stack;
class VDXModelListWidget;

// Replaces the list's rows with one per model of the stack that `listed`
// takes (every model when `listed` is empty), and returns them in the
// stack's order of those models; rows of one name stand in that order.
// O(n log n) for n models.
QList<QListWidgetItem*> setModelRows(VDXModelListWidget& list, const Stack& stack,
                                     const std::function<bool(const Model&)>& listed = {});
// Appends a row for the model, sorted in, and returns it.
QListWidgetItem& addModelRow(VDXModelListWidget& list, const Model& model);
// Makes the row stand for the model, showing its name.
void setRowModel(QListWidgetItem& row, const Model& model);
// The row that stands for the model; null when none does. Linear in the
// rows.
QListWidgetItem* rowOfModel(const VDXModelListWidget& list, const Model& model);
// The model the row stands for (null for a row that stands for none), for
// holders that drop the rows of models deleted; see modelOfKey.
const Model* modelOfRow(const QListWidgetItem& row);
// The stack's models that the selected rows stand for, in selectedItems()
// order; a row whose model the stack does not hold is left out. Linear in
// the stack's models plus the selected rows.
std::vector<Model*> selectedRowModels(Stack& stack, const VDXModelListWidget& list);
