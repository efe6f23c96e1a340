// The model a name stands for.
#include "app/tools/vdxmodelbyname.h"

#include <QString>

#include "stack/stack.h"

Model* findModelByName(Stack& stack, const QString& name) {
  const int index = stack.findModel(name.toStdString());
  return index < 0 ? nullptr : stack.getModel(index);
}
