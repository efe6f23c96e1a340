// ModelItemSelection: which vertices of a model item are selected, one flag
// per vertex.
#pragma once

#include <vector>

// A packed sequence of flags; flag k belongs to vertex k and the length is
// the item's vertex count. A plain value: copies copy every flag. Indexes
// are not range-tested: callers pass indexes within the length (an
// insertion may also append at the length).
class ModelItemSelection {
 public:
  // Length 0.
  ModelItemSelection();

  // Every flag flipped.
  void invert();
  // Every flag becomes b.
  void set(bool b);
  // Flag i becomes b; when clearOthers, every other flag is cleared first.
  void set(bool b, int i, bool clearOthers);

  // No flag set (also for length 0).
  bool isEmpty() const;
  // Every flag set (also for length 0).
  bool isComplete() const;
  bool isSelected(int i) const { return flags_[i]; }
  // The number of flags set, not the length.
  int getSize() const;
  // The number of flags, set or not.
  int getLength() const { return static_cast<int>(flags_.size()); }

  // Removes flag i, or flags i through j (both included); later flags move
  // down.
  void remove(int i);
  void remove(int i, int j);
  // Inserts flag b at i (i equal to the length appends).
  void insert(int i, bool b);
  // Gives the selection length n (a negative n keeps the length), every
  // flag cleared.
  void reset(int n);

 private:
  std::vector<bool> flags_;
};
