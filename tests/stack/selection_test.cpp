// The vertex selection of an item.
#include <gtest/gtest.h>

#include <vector>

#include "stack/modelitemselection.h"

namespace {

// A selection of `length` flags with the given ones set.
ModelItemSelection selectionOf(int length, const std::vector<int>& set) {
  ModelItemSelection s;
  // reset sizes the selection to length flags, all clear; set with false as its last argument adds
  // each index without clearing the others.
  s.reset(length);
  for (int i : set) s.set(true, i, false);
  return s;
}

std::vector<bool> flagsOf(const ModelItemSelection& s) {
  std::vector<bool> flags;
  for (int i = 0; i < s.getLength(); ++i) flags.push_back(s.isSelected(i));
  return flags;
}

TEST(ModelItemSelection, EmptySelectionIsEmptyAndComplete) {
  const ModelItemSelection s;
  // With no flags, the selection counts as both empty and complete.
  EXPECT_TRUE(s.isEmpty());
  EXPECT_TRUE(s.isComplete());
  EXPECT_EQ(s.getSize(), 0);
  EXPECT_EQ(s.getLength(), 0);
}

TEST(ModelItemSelection, SizeCountsSetFlags) {
  ModelItemSelection s = selectionOf(10, {1, 4, 9});
  EXPECT_EQ(s.getSize(), 3);
  EXPECT_EQ(s.getLength(), 10);
  EXPECT_FALSE(s.isEmpty());
  EXPECT_FALSE(s.isComplete());
  // invert flips each flag, so 3 set of 10 become 7; set(true) with no index then selects all of
  // them.
  s.invert();
  EXPECT_EQ(s.getSize(), 7);
  EXPECT_FALSE(s.isSelected(4));
  s.set(true);
  EXPECT_TRUE(s.isComplete());
}

TEST(ModelItemSelection, SetOneFlag) {
  ModelItemSelection s = selectionOf(6, {0, 5});
  ModelItemSelection only = s;
  // With true as the last argument, set clears every other flag, leaving only index 3.
  only.set(true, 3, true);
  EXPECT_EQ(flagsOf(only), (std::vector<bool>{false, false, false, true, false, false}));
  s.set(true, 3, false);
  EXPECT_EQ(flagsOf(s), (std::vector<bool>{true, false, false, true, false, true}));
}

TEST(ModelItemSelection, RemoveAndInsert) {
  ModelItemSelection s = selectionOf(7, {0, 2, 5});
  ModelItemSelection range = s;
  // remove(2, 4) drops indices 2 to 4 inclusive, so 7 flags become 4: those at 0, 1, 5 and 6.
  range.remove(2, 4);
  EXPECT_EQ(flagsOf(range), (std::vector<bool>{true, false, true, false}));
  // A range with equal ends removes one flag.
  range.remove(2, 2);
  EXPECT_EQ(range.getLength(), 3);
  s.remove(0);
  EXPECT_EQ(flagsOf(s), (std::vector<bool>{false, true, false, false, true, false}));
  s.insert(1, true);
  // Inserting at the length appends at the end.
  s.insert(s.getLength(), true);
  EXPECT_EQ(flagsOf(s), (std::vector<bool>{false, true, true, false, false, true, false, true}));
}

TEST(ModelItemSelection, Reset) {
  ModelItemSelection s = selectionOf(4, {1, 3});
  s.reset(4);
  EXPECT_EQ(s.getLength(), 4);
  EXPECT_TRUE(s.isEmpty());
  s.set(true);
  // A negative length keeps the current length of 4 but still clears every flag.
  s.reset(-1);
  EXPECT_EQ(s.getLength(), 4);
  EXPECT_TRUE(s.isEmpty());
  s.reset(2);
  EXPECT_EQ(s.getLength(), 2);
}

}  // namespace
