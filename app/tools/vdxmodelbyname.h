// The model that a name given as text stands for, where the name is the
// only key there is (the model dialog's list of names).
#pragma once

class Model;
class QString;
class Stack;

// The first model of the stack with the name (case-sensitive, exact); null
// when none has it. A name reaches the stack through UTF-8, so a model
// whose name is not valid UTF-8 is never found: lists that must reach
// every model keep the model itself (modelKey), not its name.
Model* findModelByName(Stack& stack, const QString& name);
