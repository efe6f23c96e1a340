// The model that a command names: the editor's menus and dialogs carry
// model names as text.
#pragma once

class Model;
class QString;
class Stack;

// The first model of the stack with the name (case-sensitive, exact), the
// rule by which every command finds its model; null when none has it. A
// name reaches the stack through UTF-8, so a model whose name is not valid
// UTF-8 is never found: a command given such a name must do nothing.
Model* findModelByName(Stack& stack, const QString& name);
