// Section depths: the three ways a section stores its position, their
// resolution, the one-pass resolution of a whole stack, and registrations.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "foundation/usageerror.h"
#include "stack/stack.h"
#include "support/expecterror.h"
#include "support/samebits.h"
#include "support/stackfixtures.h"

namespace {

std::vector<float> absolutePositions(const Stack& stack) {
  std::vector<float> z;
  for (int i = 0; i < stack.getNumSlices(); ++i)
    z.push_back(stack.getSlice(i)->getAbsolutePosition());
  return z;
}

std::vector<float> spacings(const Stack& stack) {
  std::vector<float> d;
  for (int i = 0; i < stack.getNumSlices(); ++i)
    d.push_back(stack.getSlice(i)->getRelativePosition());
  return d;
}

Stack& withSections(Stack& stack, int n) {
  for (int i = 0; i < n; ++i) appendSlice(stack);
  return stack;
}

// A section following the default reports the default as its spacing, even the first one. Its
// depth is the running sum of spacings from 0.
TEST(SectionDepth, FollowingTheDefaultSpacing) {
  Stack stack;
  withSections(stack, 3);
  stack.setDefaultSliceSpacing(3.0f);
  EXPECT_EQ(absolutePositions(stack), (std::vector<float>{0, 3, 6}));
  EXPECT_EQ(spacings(stack), (std::vector<float>{3, 3, 3}));
  stack.setDefaultSliceSpacing(4.0f);
  EXPECT_EQ(absolutePositions(stack), (std::vector<float>{0, 4, 8}));
  EXPECT_EQ(stack.getDefaultRelativePosition(), 4.0f);
  // The default relative position and the default slice spacing name one value.
  stack.setDefaultRelativePosition(2.5f);
  EXPECT_EQ(stack.getDefaultSliceSpacing(), 2.5f);

  stack.setDefaultSliceSpacing(4.0f);
  // Section 1 keeps its own spacing of 1 when the default changes. Depths go from 0, 1, 5 at
  // default 4 to 0, 1, 3 at default 2.
  stack.getSlice(1)->setRelativePosition(1.0f);
  EXPECT_EQ(absolutePositions(stack), (std::vector<float>{0, 1, 5}));
  stack.setDefaultSliceSpacing(2.0f);
  EXPECT_EQ(absolutePositions(stack), (std::vector<float>{0, 1, 3}));
  EXPECT_TRUE(stack.getSlice(1)->useRelativePosition());
}

TEST(SectionDepth, AbsoluteAnchors) {
  Stack stack;
  withSections(stack, 3);
  stack.setDefaultSliceSpacing(2.0f);
  stack.getSlice(0)->setAbsolutePosition(10.0f);
  EXPECT_EQ(absolutePositions(stack), (std::vector<float>{10, 12, 14}));
  // An absolute first section reports spacing 0. The sections after it add the default spacing of
  // 2 from depth 10.
  EXPECT_EQ(spacings(stack), (std::vector<float>{0, 2, 2}));
  EXPECT_FALSE(stack.getSlice(0)->useRelativePosition());

  // A relative first section stands at depth 0 whatever spacing it stores. Its stored 7 is still
  // reported.
  stack.getSlice(0)->setRelativePosition(7.0f);
  EXPECT_EQ(stack.getSlice(0)->getAbsolutePosition(), 0.0f);
  EXPECT_EQ(stack.getSlice(0)->getRelativePosition(), 7.0f);

  // Section 1 stored at absolute -1 reports spacing -1 - 0 = -1. Section 2 then follows the
  // default: -1 + 2 = 1.
  stack.getSlice(1)->setAbsolutePosition(-1.0f);
  EXPECT_EQ(stack.getSlice(1)->getRelativePosition(), -1.0f);
  EXPECT_EQ(absolutePositions(stack), (std::vector<float>{0, -1, 1}));
}

// A relative section outside its stack follows the stack's last section;
// outside an empty stack its previous section is itself, and it stands at
// depth 0 like a first section instead of resolving without end.
TEST(SectionDepth, SectionOutsideItsStack) {
  Stack stack;
  StackSlice loose;
  loose.setStack(stack);
  loose.setRelativePosition(2.0f);
  EXPECT_EQ(loose.getAbsolutePosition(), 0.0f);
  EXPECT_EQ(loose.getRelativePosition(), 2.0f);
  EXPECT_EQ(&loose.prevSlice(), &loose);
  EXPECT_FALSE(loose.isFirstSlice());
  loose.setAbsolutePosition(5.0f);
  EXPECT_EQ(loose.getRelativePosition(), 0.0f);

  withSections(stack, 2);
  stack.setDefaultSliceSpacing(3.0f);
  loose.setRelativePosition(2.0f);
  // The stack's last section stands at 3, so loose resolves to 3 + 2 = 5.
  EXPECT_EQ(loose.getAbsolutePosition(), 5.0f);
  EXPECT_EQ(&loose.prevSlice(), stack.getSlice(1));
  loose.setAbsolutePosition(1.0f);
  // Stored at absolute 1 after the section at depth 3, loose reports spacing 1 - 3 = -2.
  EXPECT_EQ(loose.getRelativePosition(), -2.0f);
}

TEST(SectionDepth, WithoutAStack) {
  StackSlice loose;
  const std::string what = "The section belongs to no stack";
  expectError<UsageError>([&] { loose.getAbsolutePosition(); },
                          "float StackSlice::getAbsolutePosition() const", what);
  expectError<UsageError>([&] { loose.getRelativePosition(); },
                          "float StackSlice::getRelativePosition() const", what);
  expectError<UsageError>([&] { loose.isFirstSlice(); }, "bool StackSlice::isFirstSlice() const",
                          what);
  // Once an absolute depth is stored, reading it back needs no stack.
  loose.setAbsolutePosition(4.0f);
  EXPECT_EQ(loose.getAbsolutePosition(), 4.0f);
}

TEST(SectionNeighbours, FirstLastPreviousNext) {
  Stack stack;
  withSections(stack, 3);
  StackSlice& first = *stack.getSlice(0);
  StackSlice& middle = *stack.getSlice(1);
  StackSlice& last = *stack.getSlice(2);
  EXPECT_TRUE(first.isFirstSlice());
  EXPECT_FALSE(middle.isFirstSlice());
  EXPECT_TRUE(last.isLastSlice());
  EXPECT_EQ(&first.prevSlice(), &first);
  EXPECT_EQ(&middle.prevSlice(), &first);
  EXPECT_EQ(&middle.nextSlice(), &last);
  EXPECT_EQ(&last.nextSlice(), &last);
  EXPECT_EQ(&stack.getNextSlice(last), &last);
  EXPECT_EQ(&stack.getPreviousSlice(first), &first);
  StackSlice stranger;
  // A section not in the stack is its own next section, while its previous section is the stack's
  // last one.
  EXPECT_EQ(&stack.getNextSlice(stranger), &stranger);
  EXPECT_EQ(&stack.getPreviousSlice(stranger), &last);
  EXPECT_EQ(stack.findSlice(stranger), -1);
}

// How a section stores its position, and the depths it must resolve to,
// by the recursive definition written out plainly: the reference of both
// fast forms.
struct Mode {
  bool followsDefault;
  bool relative;
  float stored;
};

struct ReferenceDepths {
  float defaultSpacing;
  std::vector<Mode> modes;

  // Absolute sections return what they store. A relative first section stands at 0. Any other
  // relative section adds its spacing to the depth of the section before it.
  float depth(int i) const {
    const Mode& m = modes[i];
    if (!m.relative) return m.stored;
    if (i == 0) return 0.0f;
    return depth(i - 1) + spacing(i);
  }
  // Sections following the default use it even at index 0. A relative section returns its stored
  // value, and an absolute first section returns 0. Other absolute sections return their stored
  // depth minus the previous section's depth.
  float spacing(int i) const {
    const Mode& m = modes[i];
    if (m.followsDefault) return defaultSpacing;
    if (m.relative) return m.stored;
    if (i == 0) return 0.0f;
    return m.stored - depth(i - 1);
  }
};

TEST(SectionDepth, OnePassEqualsOneByOneBitForBit) {
  const unsigned seed = 20240614;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 engine(seed);
  // One draw in ten becomes absolute, scaled to the range -300 to 700. Four in ten become
  // relative, and five follow the default.
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_real_distribution<float> value(-3.0f, 7.0f);
  Stack stack;
  stack.setDefaultSliceSpacing(0.1f);
  ReferenceDepths reference{0.1f, {}};
  for (int i = 0; i < 300; ++i) {
    StackSlice& s = appendSlice(stack);
    const int k = kind(engine);
    if (k == 0) {
      s.setAbsolutePosition(value(engine) * 100);
      // Reading the value back from the section records exactly the float it holds.
      reference.modes.push_back({false, false, s.getAbsolutePosition()});
    } else if (k < 5) {
      s.setRelativePosition(value(engine));
      reference.modes.push_back({false, true, s.getRelativePosition()});
    } else {
      reference.modes.push_back({true, true, 0.0f});
    }
  }
  const Stack::Positions all = stack.resolvePositions();
  ASSERT_EQ(all.absolute.size(), 300u);
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    const StackSlice& s = *stack.getSlice(i);
    // sameBits demands identical bit patterns. Both the one-pass and the per-section resolution
    // must therefore add the floats in the same order as this reference.
    EXPECT_TRUE(sameBits(all.absolute[i], reference.depth(i)));
    EXPECT_TRUE(sameBits(s.getAbsolutePosition(), reference.depth(i)));
    EXPECT_TRUE(sameBits(all.relative[i], reference.spacing(i)));
    EXPECT_TRUE(sameBits(s.getRelativePosition(), reference.spacing(i)));
  }
  // A stack without sections resolves to empty lists.
  EXPECT_TRUE(Stack().resolvePositions().absolute.empty());
}

TEST(Registration, ValuesAndEquality) {
  Registration r;
  EXPECT_TRUE(r.isNull());
  EXPECT_EQ(r.getHorShift(), 0);
  EXPECT_EQ(r.getVerShift(), 0);
  EXPECT_EQ(r.getRotationAngle(), 0.0f);
  Registration turned;
  // Even a tiny rotation makes the registration non-null.
  turned.setRotationAngle(0.0001f);
  EXPECT_FALSE(turned.isNull());
  Registration shifted;
  shifted.setVerShift(5);
  EXPECT_FALSE(shifted.isNull());
  Registration same;
  same.setVerShift(5);
  EXPECT_TRUE(shifted == same);
  EXPECT_TRUE(shifted != turned);
  Registration nan;
  nan.setRotationAngle(std::numeric_limits<float>::quiet_NaN());
  // Equality compares the angle as a float, so a NaN angle is unequal to itself.
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
  // Angles are stored as given, not wrapped into one turn.
  turned.setRotationAngle(370.0f);
  EXPECT_EQ(turned.getRotationAngle(), 370.0f);
}

}  // namespace
