// The states a stack goes through while a test records undo steps on it,
// each kept as the description file written when it was first reached, so
// that undoing to the start and redoing to the end can be checked to give
// back exactly those files.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxstack.h"
#include "stack/stackwriter.h"

// Every line but LASTSEGMENTEDSLICE is compared: an item entering a section
// makes that section the one last worked on, also when undo or redo brings
// the item back, so that a stack reopens where the work stood.
class UndoTimeline {
 public:
  // The stack's present state is the first; `path` is where the files are
  // written.
  UndoTimeline(VDXStack& stack, std::string path) : stack_(stack), path_(std::move(path)) {
    states_.push_back(described());
  }

  // The description file of the stack as it stands, without the line above.
  std::string described() const {
    StackWriter().write(stack_, path_);
    std::ifstream in(path_, std::ios::binary);
    std::string text;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("LASTSEGMENTEDSLICE ", 0) != 0) text += line + '\n';
    return text;
  }

  // A new step was recorded: the state now reached is the next one.
  void stepRecorded() { states_.push_back(described()); }
  int steps() const { return static_cast<int>(states_.size()) - 1; }

  // Undoes every recorded step, then redoes them all, comparing each state
  // with the file it first wrote; the history must hold exactly the
  // recorded steps.
  ::testing::AssertionResult undoAndRedoAll() {
    VDXActionHistory& history = *stack_.history();
    for (int depth = steps(); depth > 0; --depth) {
      if (!history.isUndoable())
        return ::testing::AssertionFailure() << "nothing to undo at step " << depth;
      history.undo();
      if (described() != states_[depth - 1])
        return ::testing::AssertionFailure() << "undoing step " << depth << " gave\n"
                                             << described() << "instead of\n"
                                             << states_[depth - 1];
    }
    if (history.isUndoable())
      return ::testing::AssertionFailure() << "the history holds more steps than recorded";
    for (int depth = 1; depth <= steps(); ++depth) {
      history.redo();
      if (described() != states_[depth])
        return ::testing::AssertionFailure() << "redoing step " << depth << " gave\n"
                                             << described() << "instead of\n"
                                             << states_[depth];
    }
    if (history.isRedoable()) return ::testing::AssertionFailure() << "steps left to redo";
    return ::testing::AssertionSuccess();
  }

 private:
  VDXStack& stack_;
  std::string path_;
  std::vector<std::string> states_;
};
