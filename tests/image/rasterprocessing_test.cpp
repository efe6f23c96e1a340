// The raster operation bases: one subject per operation, cancellation
// between steps, the end notices of a run, and borrowed masks.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/sizeerror.h"
#include "image/maskpixelmatrixprocessing.h"
#include "image/maskvoxelmatrixprocessing.h"
#include "image/runrastersteps.h"
#include "imagetesting.h"
#include "support/expecterror.h"
#include "support/recordingmonitor.h"
#include "support/typelists.h"

namespace {

// Adds 1 to every row of a matrix, or to every plane of a volume, one step
// each. Before the step at `cancelAt` it cancels itself through the base
// of the other dimension, so the run must see the one shared flag.
template <class T>
class Increment : public PixelMatrixProcessing<T>, public VoxelMatrixProcessing<T> {
 public:
  int cancelAt = -1;

  // Step index at which the operation cancels itself; the default -1 never equals a step index,
  // since those count up from 0, so no cancellation happens.
  void apply(PixelMatrix<T>& m) override {
    // One step per row, getSize1 of them; the step that cancels still adds 1 to its own row,
    // because the flag is only looked at between steps.
    runRasterSteps(*this, static_cast<unsigned int>(m.getSize1()), [&](unsigned int i) {
      if (static_cast<int>(i) == cancelAt) static_cast<VoxelMatrixProcessing<T>&>(*this).cancel();
      m[static_cast<int>(i)] += T(1);
    });
  }

  void apply(VoxelMatrix<T>& v) override {
    // One step per held plane, each adding 1 to that whole plane; the cancel goes through the 2-D
    // base this time.
    runRasterSteps(*this, static_cast<unsigned int>(v.heldPlanes()), [&](unsigned int k) {
      if (static_cast<int>(k) == cancelAt) static_cast<PixelMatrixProcessing<T>&>(*this).cancel();
      v[static_cast<int>(k)] += T(1);
    });
  }
};

// Element (i, j) is 10 i + j, e.g. (3, 1) holds 31, so each element of a matrix with fewer than 10
// columns is distinct.
template <class T>
PixelMatrix<T> numberedMatrix(int rows, int columns) {
  PixelMatrix<T> m(rows, columns);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) m(i, j) = static_cast<T>(10 * i + j);
  return m;
}

template <class T>
class RasterProcessingTyped : public ::testing::Test {};
TYPED_TEST_SUITE(RasterProcessingTyped, VoxelElementTypes);

TYPED_TEST(RasterProcessingTyped, AnOperationOnBothBasesHasOneSubject) {
  using T = TypeParam;
  Increment<T> op;
  PixelMatrixProcessing<T>& flat = op;
  VoxelMatrixProcessing<T>& deep = op;
  // Both bases, taken as ProgressSubject, must be the same object, so a monitor or a cancel set
  // through one reaches runs started through the other.
  EXPECT_EQ(&static_cast<ProgressSubject&>(flat), &static_cast<ProgressSubject&>(deep));

  RecordingMonitor monitor;
  flat.addMonitor(monitor);
  VoxelMatrix<T> v = numbered<T>(2, 2, 3);
  deep.apply(v);
  EXPECT_EQ(v, numbered<T>(2, 2, 3, 1));
  // Three planes give three steps, each reported as step/total between the start and end notices.
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "1/3", "2/3", "3/3", "finished"}))
      << "a monitor added through the 2-D base hears the 3-D run";
}

TYPED_TEST(RasterProcessingTyped, CancellationIsSeenBetweenRowsThroughEitherBase) {
  using T = TypeParam;
  Increment<T> op;
  RecordingMonitor monitor;
  op.addMonitor(monitor);
  // Cancels before adding to row 3 of 6: rows 0 to 3 get the 1, the notice 4/6 is still sent, and
  // the run stops before row 4.
  op.cancelAt = 3;
  PixelMatrix<T> m = numberedMatrix<T>(6, 2);
  op.apply(m);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(m(i, 1), static_cast<T>(10 * i + 1 + (i <= 3 ? 1 : 0)))
        << "row " << i << ": the row that cancels completes, the later ones are left";
  EXPECT_EQ(monitor.events,
            (std::vector<std::string>{"started", "1/6", "2/6", "3/6", "4/6", "canceled"}));

  // The flag stays set: the 3-D run, through the other base, does nothing.
  monitor.events.clear();
  // Turned off so that only the leftover flag, not a new cancel, can stop the next run.
  op.cancelAt = -1;
  VoxelMatrix<T> v = numbered<T>(1, 2, 2);
  static_cast<VoxelMatrixProcessing<T>&>(op).apply(v);
  EXPECT_EQ(v, numbered<T>(1, 2, 2));
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "canceled"}));

  // Resetting through one base clears the flag read through the other; after it the same volume
  // gets 1 added to both planes.
  static_cast<PixelMatrixProcessing<T>&>(op).reset();
  EXPECT_FALSE(static_cast<VoxelMatrixProcessing<T>&>(op).isCanceled());
  op.apply(v);
  EXPECT_EQ(v, numbered<T>(1, 2, 2, 1));
}

TEST(RasterProcessing, BoolMatricesHaveTheTwoDimensionalBase) {
  // Only the 2-D base here: each step inverts one row of a bool matrix.
  class Invert : public PixelMatrixProcessing<bool> {
   public:
    void apply(PixelMatrix<bool>& m) override {
      runRasterSteps(*this, static_cast<unsigned int>(m.getSize1()), [&](unsigned int i) {
        for (int j = 0; j < m.getSize2(); ++j)
          m(static_cast<int>(i), j) = !m(static_cast<int>(i), j);
      });
    }
  } invert;
  PixelMatrix<bool> m(1, 2);
  m(0, 0) = true;
  m(0, 1) = false;
  invert.apply(m);
  EXPECT_FALSE(m(0, 0));
  EXPECT_TRUE(m(0, 1));
}

TEST(RasterProcessing, ARunEndsWithExactlyOneNotice) {
  ProgressSubject subject;
  RecordingMonitor monitor;
  subject.addMonitor(monitor);
  std::vector<unsigned int> ran;
  const auto record = [&](unsigned int s) { ran.push_back(s); };

  // With no steps the run still sends started and finished, and returns true.
  EXPECT_TRUE(runRasterSteps(subject, 0, record));
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "finished"}));

  // A cancel that arrives during the last step leaves nothing undone.
  monitor.events.clear();
  // Cancel during step 1 of 2: no step remains after it, so the run returns true and ends
  // finished, but the flag stays set.
  EXPECT_TRUE(runRasterSteps(subject, 2, [&](unsigned int s) {
    if (s == 1) subject.cancel();
  }));
  EXPECT_EQ(monitor.ends(), (std::vector<std::string>{"started", "finished"}));

  // Canceled before the run: no step, and the flag is left for the caller.
  monitor.events.clear();
  // The flag from the previous run was never reset, so this run stops before step 0 and returns
  // false.
  EXPECT_FALSE(runRasterSteps(subject, 3, record));
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "canceled"}));
  EXPECT_TRUE(subject.isCanceled());

  // A monitor that cancels at the second progress notice stops the run
  // before the third step.
  subject.reset();
  // A separate subject, so the one just reset is left for the error case below; steps 0 and 1 run,
  // then the cancel made at notice 2/5 is seen.
  RecordingMonitor canceling(2);
  ProgressSubject other;
  other.addMonitor(canceling);
  EXPECT_FALSE(runRasterSteps(other, 5, record));
  EXPECT_EQ(ran, (std::vector<unsigned int>{0, 1}));
  EXPECT_EQ(canceling.events, (std::vector<std::string>{"started", "1/5", "2/5", "canceled"}));

  // An error from a step ends the run canceled and passes on unchanged.
  monitor.events.clear();
  // Step 2 of 4 throws after the notices 1/4 and 2/4; the run sends canceled, then the
  // runtime_error reaches the caller as thrown.
  EXPECT_THROW(runRasterSteps(subject, 4,
                              [](unsigned int s) {
                                if (s == 2) throw std::runtime_error("step failed");
                              }),
               std::runtime_error);
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "1/4", "2/4", "canceled"}));
}

// Sets to 9 the elements its mask selects (every element without a mask),
// after checking the mask against the raster.
template <class T>
class MaskedFill : public MaskPixelMatrixProcessing<T>, public MaskVoxelMatrixProcessing<T> {
 public:
  using MaskPixelMatrixProcessing<T>::setMask;
  using MaskVoxelMatrixProcessing<T>::setMask;

  void apply(PixelMatrix<T>& m) override {
    // maskFor yields null when no mask is set, otherwise the mask after checking its size against
    // m, throwing SizeError named by the second argument when they differ.
    const PixelMatrix<T>* mask = this->MaskPixelMatrixProcessing<T>::maskFor(m, "2-D fill");
    for (int i = 0; i < m.getSize1(); ++i)
      for (int j = 0; j < m.getSize2(); ++j)
        if (mask == nullptr || (*mask)(i, j) != T(0)) m(i, j) = T(9);
  }

  void apply(VoxelMatrix<T>& v) override {
    // The same for volumes: the 3-D mask must match all three sizes, the plane count included.
    const VoxelMatrix<T>* mask = this->MaskVoxelMatrixProcessing<T>::maskFor(v, "3-D fill");
    for (int k = 0; k < v.getSize3(); ++k)
      for (int i = 0; i < v.getSize1(); ++i)
        for (int j = 0; j < v.getSize2(); ++j)
          if (mask == nullptr || (*mask)(i, j, k) != T(0)) v(i, j, k) = T(9);
  }
};

template <class T>
class MaskTyped : public ::testing::Test {};
TYPED_TEST_SUITE(MaskTyped, VoxelElementTypes);

TYPED_TEST(MaskTyped, MasksAreBorrowedAndCleared) {
  using T = TypeParam;
  MaskedFill<T> op;
  MaskPixelMatrixProcessing<T>& flat = op;
  MaskVoxelMatrixProcessing<T>& deep = op;
  EXPECT_FALSE(flat.hasMask());
  EXPECT_EQ(flat.getMask(), nullptr);
  EXPECT_FALSE(deep.hasMask());
  EXPECT_EQ(deep.getMask(), nullptr);

  PixelMatrix<T> first(1, 3);
  first.setZeros();
  PixelMatrix<T> second = first;
  // setMask keeps the address of its argument, not a copy: the second call replaces the first, and
  // later writes to the mask are seen.
  op.setMask(first);
  op.setMask(second);
  EXPECT_EQ(flat.getMask(), &second) << "the last mask set, by address";
  second(0, 1) = T(1);
  PixelMatrix<T> m = numberedMatrix<T>(1, 3);
  // The row holds 0, 1, 2 and only column 1 is selected, so columns 0 and 2 keep 0 and 2 and
  // column 1 becomes 9.
  flat.apply(m);
  EXPECT_EQ(m(0, 0), T(0));
  EXPECT_EQ(m(0, 1), T(9)) << "a change of the mask after setMask is seen by apply";
  EXPECT_EQ(m(0, 2), T(2));
  flat.unsetMask();
  EXPECT_FALSE(flat.hasMask());
  EXPECT_EQ(flat.getMask(), nullptr);

  VoxelMatrix<T> mask(1, 1, 2);
  mask.setZeros();
  mask(0, 0, 1) = T(1);
  // Picks the 3-D overload by argument type; the 2-D mask stays unset from the unsetMask above.
  op.setMask(mask);
  EXPECT_TRUE(deep.hasMask());
  EXPECT_EQ(deep.getMask(), &mask);
  EXPECT_FALSE(flat.hasMask()) << "the 2-D and 3-D masks are separate";
  VoxelMatrix<T> v = numbered<T>(1, 1, 2);
  // The mask selects plane 1 only, so the plane 0 value 0 stays and the plane 1 value 100 becomes
  // 9.
  deep.apply(v);
  EXPECT_EQ(v(0, 0, 0), T(0));
  EXPECT_EQ(v(0, 0, 1), T(9));
  // The 3-D form clears its mask too.
  deep.unsetMask();
  EXPECT_FALSE(deep.hasMask());
  EXPECT_EQ(deep.getMask(), nullptr);
  // Without a mask every element is filled, so plane 0 becomes 9 as well.
  deep.apply(v);
  EXPECT_EQ(v(0, 0, 0), T(9));
}

TEST(Mask, AMaskOfOtherSizesIsRefusedBeforeAnythingChanges) {
  MaskedFill<float> op;
  PixelMatrix<float> m = numberedMatrix<float>(2, 3);
  const PixelMatrix<float> flatMask(3, 2);
  VoxelMatrix<float> v = numbered<float>(2, 3, 4);
  const VoxelMatrix<float> transposed(3, 2, 4);
  const VoxelMatrix<float> fewerPlanes(2, 3, 3);
  // Each case sets a mask whose sizes differ from the raster; the last callback checks that no
  // element was written, so the size check comes before the fill.
  expectErrors({{"2-D",
                 [&] {
                   op.setMask(flatMask);
                   op.apply(m);
                 },
                 typeid(SizeError), "2-D fill", "Incompatible mask size"},
                {"3-D, rows and columns exchanged",
                 [&] {
                   op.setMask(transposed);
                   op.apply(v);
                 },
                 typeid(SizeError), "3-D fill", "Incompatible mask size"},
                {"3-D, fewer planes",
                 [&] {
                   op.setMask(fewerPlanes);
                   op.apply(v);
                 },
                 typeid(SizeError), "3-D fill", "Incompatible mask size"}},
               [&] {
                 EXPECT_EQ(m, numberedMatrix<float>(2, 3));
                 EXPECT_EQ(v, numbered<float>(2, 3, 4));
               });
}

}  // namespace
