// A scripted prompter through which a test acts while a number dialog is
// open, as another window would (the model dialog deleting a model).
#pragma once

#include <QString>
#include <functional>

// P is ScriptedPrompter or a prompter derived from it. Before each number
// dialog answers, `whileAsked` (when set) runs with the dialog's label.
template <class P>
class WhileAskedPrompter : public P {
 public:
  std::function<void(const QString&)> whileAsked;

  bool getInt(QWidget* parent, const QString& title, const QString& label, int value, int minimum,
              int maximum, int step, int& result) override {
    if (whileAsked) whileAsked(label);
    return P::getInt(parent, title, label, value, minimum, maximum, step, result);
  }
};
