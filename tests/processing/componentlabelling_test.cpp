// Component labelling against a flood fill numbered in scan order, the
// examples, element types, label overflow, progress and cancellation.
#include "processing/componentlabelling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "filtertesting.h"
#include "foundation/rangeerror.h"
#include "support/expecterror.h"
#include "support/recordingmonitor.h"

namespace {

using Voxel = std::array<int, 3>;  // row, column, plane

// The scan order of the first pass: plane 0 row by row, then row 0 of every
// later plane, then the other rows of each later plane.
std::vector<Voxel> scanOrder(int rows, int columns, int planes) {
  std::vector<Voxel> order;
  // Appends row i of plane k, column by column.
  const auto row = [&](int i, int k) {
    for (int j = 0; j < columns; ++j) order.push_back({i, j, k});
  };
  for (int i = 0; i < rows; ++i) row(i, 0);
  // For three planes the order is all of plane 0, then row 0 of planes 1 and 2, then rows 1 onward
  // of plane 1, then of plane 2.
  for (int k = 1; k < planes; ++k) row(0, k);
  for (int k = 1; k < planes; ++k)
    for (int i = 1; i < rows; ++i) row(i, k);
  return order;
}

// Components by breadth-first flood fill over the 6 (4) side neighbours,
// numbered in the order the scan meets them.
template <class T>
VoxelMatrix<int> floodFill(const VoxelMatrix<T>& v, int& count) {
  const int rows = v.getSize1();
  const int columns = v.getSize2();
  const int planes = v.getSize3();
  VoxelMatrix<int> labels(rows, columns, planes);
  // Zero marks background or not yet labelled, and count restarts so that labels begin at 1.
  labels.fill(0);
  count = 0;
  // Only the six face neighbours are followed, so edges and corners do not connect.
  const Voxel steps[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Voxel& start : scanOrder(rows, columns, planes)) {
    // The test is written as !(x != 0) so that NaN counts as foreground, since NaN != 0 is true.
    // An already labelled voxel starts no new component.
    if (!(v(start[0], start[1], start[2]) != T(0)) || labels(start[0], start[1], start[2]) != 0)
      continue;
    ++count;
    std::queue<Voxel> queue;
    queue.push(start);
    // A voxel is labelled when it is queued, so it never enters the queue twice.
    labels(start[0], start[1], start[2]) = count;
    while (!queue.empty()) {
      const Voxel at = queue.front();
      queue.pop();
      for (const Voxel& s : steps) {
        const int i = at[0] + s[0];
        const int j = at[1] + s[1];
        const int k = at[2] + s[2];
        // contains rejects steps outside the raster before any element is read.
        if (!v.contains(i, j, k) || !(v(i, j, k) != T(0)) || labels(i, j, k) != 0) continue;
        labels(i, j, k) = count;
        queue.push({i, j, k});
      }
    }
  }
  return labels;
}

// Compares every element with its label cast to T and reports the first mismatch with its
// coordinates; the unary + prints char types as numbers.
template <class T>
::testing::AssertionResult labelledAs(const VoxelMatrix<T>& v, const VoxelMatrix<int>& labels) {
  for (int k = 0; k < v.getSize3(); ++k)
    for (int i = 0; i < v.getSize1(); ++i)
      for (int j = 0; j < v.getSize2(); ++j)
        if (!(v(i, j, k) == static_cast<T>(labels(i, j, k))))
          return ::testing::AssertionFailure()
                 << "(" << i << ", " << j << ", " << k << "): " << +v(i, j, k) << " against "
                 << labels(i, j, k);
  return ::testing::AssertionSuccess();
}

// Foreground with probability `density`, of values that are not 1 (so a
// label is never confused with its input).
template <class T>
VoxelMatrix<T> randomForeground(int s1, int s2, int s3, double density, std::mt19937& engine) {
  std::bernoulli_distribution on(density);
  VoxelMatrix<T> v(s1, s2, s3);
  for (int k = 0; k < s3; ++k)
    for (int i = 0; i < s1; ++i)
      for (int j = 0; j < s2; ++j) v(i, j, k) = on(engine) ? T(7) : T(0);
  return v;
}

// The two-pass labelling written out element by element: labels in the
// elements, a table grown by a fixed step, roots found by plain walks, one
// neighbour's label taken as it stands. Stops after the first pass's share
// of plane `stopAfter` (-1: never), leaving the provisional labels.
class PlainLabelling {
 public:
  VoxelMatrix<double> run(const VoxelMatrix<double>& input, int stopAfter = -1) {
    // Works on a copy in which background is 0 and foreground any other value, as widened
    // produces. Each foreground element receives its label in place.
    VoxelMatrix<double> v = input;
    const int rows = v.getSize1();
    const int columns = v.getSize2();
    const int planes = v.getSize3();
    // The table grows by the mean of the three sizes; for 11, 13 and 7 that is 31 / 3 = 10
    // entries.
    increment_ = (rows + columns + planes) / 3;
    // Entry 0 is never handed out as a label, so it stays 0 and maps background to 0 in the final
    // pass.
    table_.assign(static_cast<std::size_t>(increment_), 0);
    count = 0;
    // Looks only at the previous row, column and plane, which the scan order has always visited
    // already.
    const auto visit = [&](int i, int j, int k) {
      if (v(i, j, k) == 0) return;
      std::vector<long long> near;
      // Background neighbours, whose value is 0, are skipped.
      const auto look = [&](bool exists, double label) {
        if (exists && label != 0) near.push_back(static_cast<long long>(label));
      };
      look(i > 0, i > 0 ? v(i - 1, j, k) : 0);
      look(j > 0, j > 0 ? v(i, j - 1, k) : 0);
      look(k > 0, k > 0 ? v(i, j, k - 1) : 0);
      if (near.empty()) {
        // With no labelled neighbour, the element gets a new label.
        v(i, j, k) = static_cast<double>(newLabel());
      } else if (near.size() == 1) {
        // The single neighbour's label may not be a root, so it is corrected only by the final
        // relabelling.
        v(i, j, k) = static_cast<double>(near[0]);
      } else if (near.size() == 2) {
        // Two neighbours: their roots are joined by pointing the larger at the smaller, and the
        // element takes the smaller. For example, roots 3 and 5 set table[5] = 3.
        const long long a = root(near[0]);
        const long long b = root(near[1]);
        table_[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
        v(i, j, k) = static_cast<double>(std::min(a, b));
      } else {
        v(i, j, k) = static_cast<double>(equivLabel(root(near[0]), root(near[1]), root(near[2])));
      }
    };
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) visit(i, j, 0);
    // stopAfter 0 returns right after plane 0.
    if (stopAfter == 0) return v;
    // Row 0 of every later plane comes before their other rows, matching scanOrder.
    for (int k = 1; k < planes; ++k)
      for (int j = 0; j < columns; ++j) visit(0, j, k);
    for (int k = 1; k < planes; ++k) {
      for (int i = 1; i < rows; ++i)
        for (int j = 0; j < columns; ++j) visit(i, j, k);
      // Stopping here returns before the renumbering, so visited elements keep their provisional
      // labels.
      if (stopAfter == k) return v;
    }
    long long merged = 0;
    // Labels are renumbered in increasing order. A root k becomes k minus the labels merged before
    // it, and a merged label takes the final number of its parent, which is smaller and already
    // done. With labels 1 to 3 and table[2] = 1, label 2 becomes 1 and label 3 becomes 3 - 1 = 2.
    for (long long k = 1; k <= count; ++k) {
      long long& entry = table_[static_cast<std::size_t>(k)];
      if (entry == k) {
        entry = k - merged;
      } else {
        entry = table_[static_cast<std::size_t>(entry)];
        ++merged;
      }
    }
    // count becomes the number of components.
    count -= merged;
    for (int k = 0; k < planes; ++k)
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
          v(i, j, k) = static_cast<double>(table_[static_cast<std::size_t>(v(i, j, k))]);
    return v;
  }

  long long count = 0;  // provisional labels, then components

 private:
  // When the new label reaches the table size, the table grows by increment_ so that index count
  // stays valid. A new label starts as its own root.
  long long newLabel() {
    ++count;
    if (count == static_cast<long long>(table_.size()))
      table_.resize(table_.size() + static_cast<std::size_t>(increment_));
    table_[static_cast<std::size_t>(count)] = count;
    return count;
  }
  // Follows parent entries until a label points to itself, without shortening the path.
  long long root(long long label) const {
    while (table_[static_cast<std::size_t>(label)] != label)
      label = table_[static_cast<std::size_t>(label)];
    return label;
  }
  // Points two roots at the smaller of a and b, then all three at c if c is smaller still, and
  // returns the surviving root. For a = 4, b = 2, c = 3, table[4] and table[3] become 2 and 2 is
  // returned; with c = 1, all three point at 1.
  long long equivLabel(long long a, long long b, long long c) {
    auto at = [&](long long k) -> long long& { return table_[static_cast<std::size_t>(k)]; };
    long long m;
    if (a < b) {
      at(b) = a;
      at(c) = a;
      m = a;
    } else {
      at(a) = b;
      at(c) = b;
      m = b;
    }
    if (m <= c) return m;
    at(a) = c;
    at(b) = c;
    at(c) = c;
    return c;
  }

  // Parent of each label by index; a root holds its own index.
  std::vector<long long> table_;
  int increment_ = 0;
};

template <class T>
VoxelMatrix<double> widened(const VoxelMatrix<T>& v) {
  VoxelMatrix<double> wide(v.getSize1(), v.getSize2(), v.getSize3());
  for (int k = 0; k < v.getSize3(); ++k)
    for (int i = 0; i < v.getSize1(); ++i)
      for (int j = 0; j < v.getSize2(); ++j) wide(i, j, k) = v(i, j, k) != T(0) ? -1 : 0;
  return wide;
}

// The inputs where the order of unions matters most: seeded random volumes
// of several densities, 2-D combs whose teeth meet only at the far end
// (every tooth a provisional label merged late), a serpentine, and a 3-D
// comb whose teeth meet only in the last plane.
std::vector<std::pair<std::string, VoxelMatrix<int>>> orderingCases(unsigned int seed) {
  std::vector<std::pair<std::string, VoxelMatrix<int>>> cases;
  std::mt19937 engine(seed);
  for (const double density : {0.15, 0.4, 0.5, 0.6, 0.85}) {
    // Rows longer than 64 elements, the word the scan takes the foreground
    // by, with runs across the word boundaries.
    cases.emplace_back("random 2-D " + std::to_string(density),
                       randomForeground<int>(23, 141, 1, density, engine));
    cases.emplace_back("random 3-D " + std::to_string(density),
                       randomForeground<int>(13, 17, 9, density, engine));
    cases.emplace_back("random long rows " + std::to_string(density),
                       randomForeground<int>(5, 67, 6, density, engine));
  }
  VoxelMatrix<int> comb(12, 21, 1);
  VoxelMatrix<int> upside(12, 21, 1);
  VoxelMatrix<int> serpentine(15, 16, 1);
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 21; ++j) {
      // The comb's teeth are the even columns, joined only by row 11. On its back, the joining row
      // is row 0, so the teeth meet as they start.
      comb(i, j, 0) = i == 11 || j % 2 == 0 ? 3 : 0;
      upside(i, j, 0) = i == 0 || j % 2 == 0 ? 3 : 0;
    }
  for (int i = 0; i < 15; ++i)
    for (int j = 0; j < 16; ++j)
      serpentine(i, j, 0) = i % 2 == 1 && j != (i % 4 == 1 ? 15 : 0) ? 0 : 3;
  VoxelMatrix<int> teeth(6, 7, 8);
  for (int k = 0; k < 8; ++k)
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 7; ++j) teeth(i, j, k) = k == 7 || (i + j) % 2 == 0 ? 3 : 0;
  cases.emplace_back("comb", comb);
  cases.emplace_back("comb on its back", upside);
  cases.emplace_back("serpentine", serpentine);
  cases.emplace_back("3-D comb", teeth);
  return cases;
}

template <class T>
class ComponentLabellingTyped : public ::testing::Test {};
TYPED_TEST_SUITE(ComponentLabellingTyped, FilterElementTypes);

TYPED_TEST(ComponentLabellingTyped, LabelsAreTheFloodFillComponentsInScanOrder) {
  using T = TypeParam;
  const unsigned int seed = 1307;
  SCOPED_TRACE(seedText(seed));
  std::mt19937 engine(seed);
  struct Case {
    int s1, s2, s3;
    double density;
  };
  // {1, 1, 1, 1.0} is a single foreground voxel.
  const std::vector<Case> cases = {{9, 11, 1, 0.5}, {13, 7, 1, 0.7}, {6, 5, 4, 0.5},
                                   {8, 8, 6, 0.35}, {1, 20, 5, 0.6}, {12, 1, 3, 0.6},
                                   {1, 1, 1, 1.0},  {5, 9, 7, 0.8}};
  ComponentLabelling<T> labelling;
  for (const Case& c : cases) {
    SCOPED_TRACE(sizeText({c.s1, c.s2, c.s3}) + " density " + std::to_string(c.density));
    VoxelMatrix<T> v = randomForeground<T>(c.s1, c.s2, c.s3, c.density, engine);
    int count = 0;
    const VoxelMatrix<int> expected = floodFill(v, count);
    // Single-plane cases also run the 2-D apply on plane 0 as a pixel matrix, which is placed back
    // into a volume for the comparison.
    if (c.s3 == 1) {
      PixelMatrix<T> m = v[0];
      labelling.apply(m);
      VoxelMatrix<T> asVolume(c.s1, c.s2, 1);
      asVolume[0] = m;
      EXPECT_TRUE(labelledAs(asVolume, expected));
      EXPECT_EQ(labelling.getNumLabels(), count);
    }
    // One labelling object serves every case, and getNumLabels reports the last apply.
    labelling.apply(v);
    EXPECT_TRUE(labelledAs(v, expected));
    EXPECT_EQ(labelling.getNumLabels(), count);
  }
}

TYPED_TEST(ComponentLabellingTyped, MatchesThePlainTwoPassScan) {
  using T = TypeParam;
  const unsigned int seed = 4411;
  SCOPED_TRACE(seedText(seed));
  ComponentLabelling<T> labelling;
  for (const auto& [name, input] : orderingCases(seed)) {
    SCOPED_TRACE(name);
    VoxelMatrix<T> v(input.getSize1(), input.getSize2(), input.getSize3());
    for (int k = 0; k < v.getSize3(); ++k)
      for (int i = 0; i < v.getSize1(); ++i)
        for (int j = 0; j < v.getSize2(); ++j) v(i, j, k) = static_cast<T>(input(i, j, k));
    PlainLabelling plain;
    // The plain two-pass scan on the widened input gives the expected labels and count.
    const VoxelMatrix<double> expected = plain.run(widened(v));
    // Cases whose component count exceeds the largest T are skipped, since apply refuses those.
    if (static_cast<double>(plain.count) > static_cast<double>(std::numeric_limits<T>::max()))
      continue;
    if (v.getSize3() == 1) {
      PixelMatrix<T> m = v[0];
      labelling.apply(m);
      for (int i = 0; i < m.getSize1(); ++i)
        for (int j = 0; j < m.getSize2(); ++j)
          ASSERT_EQ(static_cast<double>(m(i, j)), expected(i, j, 0)) << i << ", " << j;
      EXPECT_EQ(labelling.getNumLabels(), plain.count);
    }
    labelling.apply(v);
    for (int k = 0; k < v.getSize3(); ++k)
      for (int i = 0; i < v.getSize1(); ++i)
        for (int j = 0; j < v.getSize2(); ++j)
          ASSERT_EQ(static_cast<double>(v(i, j, k)), expected(i, j, k))
              << i << ", " << j << ", " << k;
    EXPECT_EQ(labelling.getNumLabels(), plain.count);
  }
}

// A canceled run leaves the provisional labels of the plain scan, the rest
// of the volume as it came, and counts the labels handed out.
TEST(ComponentLabelling, ACancelLeavesThePlainScansProvisionalLabels) {
  const unsigned int seed = 4412;
  SCOPED_TRACE(seedText(seed));
  std::mt19937 engine(seed);
  // Cancels after planes 0, 1 and 4 of a seven-plane volume.
  for (const int stop : {0, 1, 4}) {
    SCOPED_TRACE("canceled after plane " + std::to_string(stop));
    const VoxelMatrix<double> input = randomForeground<double>(11, 13, 7, 0.55, engine);
    PlainLabelling plain;
    const VoxelMatrix<double> provisional = plain.run(widened(input), stop);
    // Constructed with stop + 1, the monitor is expected to cancel once planes 0 to stop have been
    // scanned.
    RecordingMonitor monitor(stop + 1);
    ComponentLabelling<double> labelling;
    labelling.addMonitor(monitor);
    VoxelMatrix<double> v = input;
    labelling.apply(v);
    EXPECT_EQ(monitor.ends(), (std::vector<std::string>{"started", "canceled"}));
    // The count is that of the provisional labels handed out, as plain.count stands before
    // renumbering.
    EXPECT_EQ(labelling.getNumLabels(), plain.count);
    for (int k = 0; k < v.getSize3(); ++k)
      for (int i = 0; i < v.getSize1(); ++i)
        for (int j = 0; j < v.getSize2(); ++j) {
          // Visited means all of plane 0 and, for stop 1 or later, row 0 of every plane and all of
          // planes 1 to stop. For stop 1, (0, 2, 5) is visited and (3, 2, 5) is not.
          const bool visited = k == 0 || (stop > 0 && (k <= stop || i == 0));
          ASSERT_EQ(v(i, j, k), visited ? provisional(i, j, k) : input(i, j, k))
              << i << ", " << j << ", " << k;
        }
  }
}

TEST(ComponentLabelling, SidesConnectAndCornersDoNot) {
  ComponentLabelling<int> labelling;
  // Diagonal neighbours are separate components, numbered in scan order.
  PixelMatrix<int> corners = matrixOf<int>({{5, 0}, {0, 5}});
  labelling.apply(corners);
  EXPECT_EQ(corners, matrixOf<int>({{1, 0}, {0, 2}}));

  PixelMatrix<int> u = matrixOf<int>({{3, 0, 3, 0, 0}, {3, 0, 3, 0, 9}, {3, 3, 3, 0, 9}});
  labelling.apply(u);
  // The arms get labels 1 and 2, and the 9s label 3, until row 2 joins the arms. Renumbering then
  // gives the 9s label 2.
  EXPECT_EQ(u, matrixOf<int>({{1, 0, 1, 0, 0}, {1, 0, 1, 0, 2}, {1, 1, 1, 0, 2}}))
      << "the merged arm leaves no gap in the numbering";
  EXPECT_EQ(labelling.getNumLabels(), 2);

  for (const auto& [i, j] : std::vector<std::pair<int, int>>{{0, 0}, {3, 4}, {2, 1}}) {
    PixelMatrix<int> single = constantVolume<int>(4, 5, 1, 0)[0];
    // A lone negative value at a corner, at the far corner or inside becomes label 1.
    single(i, j) = -4;
    labelling.apply(single);
    EXPECT_EQ(single(i, j), 1);
    EXPECT_EQ(labelling.getNumLabels(), 1);
  }

  PixelMatrix<int> none = constantVolume<int>(3, 4, 1, 0)[0];
  labelling.apply(none);
  // An all-background input stays unchanged, with zero labels.
  EXPECT_EQ(none, constantVolume<int>(3, 4, 1, 0)[0]);
  EXPECT_EQ(labelling.getNumLabels(), 0);
}

TEST(ComponentLabelling, TheThreeDimensionalScanOrderDecidesTheNumbers) {
  ComponentLabelling<double> labelling;
  VoxelMatrix<double> v = constantVolume<double>(3, 3, 3, 0.0);
  v(1, 1, 1) = 1;  // row 1 of plane 1
  v(0, 2, 2) = 1;  // row 0 of plane 2
  labelling.apply(v);
  // Row 0 of plane 2 is scanned before row 1 of plane 1, so it gets label 1.
  EXPECT_EQ(v(0, 2, 2), 1.0);
  EXPECT_EQ(v(1, 1, 1), 2.0);

  VoxelMatrix<double> edge = constantVolume<double>(2, 2, 2, 0.0);
  edge(0, 0, 0) = 1;
  edge(1, 1, 0) = 1;
  edge(0, 1, 1) = 1;
  labelling.apply(edge);
  EXPECT_EQ(labelling.getNumLabels(), 3) << "edges and corners do not connect";

  VoxelMatrix<double> column = constantVolume<double>(2, 2, 4, 0.0);
  // The column at (0, 0) runs through all four planes, and the plane-3 voxels join it through (1,
  // 0, 3).
  for (int k = 0; k < 4; ++k) column(0, 0, k) = 2.5;
  column(1, 1, 3) = 3;
  column(1, 0, 3) = 3;
  labelling.apply(column);
  EXPECT_EQ(labelling.getNumLabels(), 1) << "joined through the previous planes";

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Any nonzero value is foreground, including negatives, fractions, huge values and NaN, while
  // -0.0 equals 0 and is background.
  VoxelMatrix<double> odd = constantVolume<double>(1, 7, 1, 0.0);
  odd(0, 0, 0) = -3;
  odd(0, 2, 0) = 0.5;
  odd(0, 4, 0) = 1e300;
  odd(0, 6, 0) = nan;
  odd(0, 5, 0) = -0.0;
  labelling.apply(odd);
  const std::vector<double> labels = {1, 0, 2, 0, 3, 0, 4};
  for (int j = 0; j < 7; ++j) EXPECT_EQ(odd(0, j, 0), labels[static_cast<std::size_t>(j)]) << j;
  EXPECT_FALSE(std::signbit(odd(0, 5, 0))) << "-0 is background, written back as 0";
}

TEST(ComponentLabelling, ACheckerboardHasOneComponentPerSquare) {
  ComponentLabelling<unsigned int> labelling;
  PixelMatrix<unsigned int> board(40, 37);
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 37; ++j) board(i, j) = (i + j) % 2 == 0 ? 5u : 0u;
  labelling.apply(board);
  // Each square is its own component, so labels run 1, 2, ... in row-major order. Rows of 19 and
  // 18 squares, twenty of each, give 740 components.
  unsigned int next = 1;
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 37; ++j) EXPECT_EQ(board(i, j), (i + j) % 2 == 0 ? next++ : 0u);
  EXPECT_EQ(labelling.getNumLabels(), 740);

  // A second raster with the same object gives what a fresh one gives.
  std::mt19937 engine(1);
  const VoxelMatrix<unsigned int> v0 = randomForeground<unsigned int>(6, 7, 5, 0.5, engine);
  VoxelMatrix<unsigned int> again = v0;
  // The labelling object already used on the board must give what a fresh one gives.
  labelling.apply(again);
  VoxelMatrix<unsigned int> fresh = v0;
  ComponentLabelling<unsigned int>().apply(fresh);
  EXPECT_EQ(again, fresh);
}

TEST(ComponentLabelling, LabelsBeyondTheElementTypeAreRefused) {
  ComponentLabelling<short> labelling;
  // A 256 x 256 checkerboard has 32768 components, one more than a short holds, so apply refuses
  // it and must leave the board untouched.
  PixelMatrix<short> board(256, 256);
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j) board(i, j) = (i + j) % 2 == 0 ? short(1) : short(0);
  const PixelMatrix<short> before = board;
  expectError<RangeError>([&] { labelling.apply(board); },
                          "void ComponentLabelling<T>::apply(PixelMatrix<T>&)",
                          "Too many components for the element type");
  EXPECT_EQ(board, before);

  // More foreground elements than a short holds, in one component.
  PixelMatrix<short> solid = constantVolume<short>(300, 300, 1, short(9))[0];
  labelling.apply(solid);
  // 90000 foreground elements in one component get label 1, because only the number of components
  // has to fit.
  EXPECT_EQ(solid, constantVolume<short>(300, 300, 1, short(1))[0]);
  EXPECT_EQ(labelling.getNumLabels(), 1);

  ComponentLabelling<unsigned char> bytes;
  VoxelMatrix<unsigned char> cubes(2, 256, 3);
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 256; ++j) {
      // Row 0 alternates along 256 columns, shifted by one per plane, so no two squares touch in a
      // plane or across planes. 128 squares in each of three planes give 384 components, more than
      // an unsigned char holds.
      cubes(0, j, k) = (j + k) % 2 == 0 ? 200 : 0;
      cubes(1, j, k) = 0;
    }
  expectError<RangeError>([&] { bytes.apply(cubes); },
                          "void ComponentLabelling<T>::apply(VoxelMatrix<T>&)",
                          "Too many components for the element type");
}

TEST(ComponentLabelling, EmptyRastersAreLeftAlone) {
  ComponentLabelling<float> labelling;
  RecordingMonitor monitor;
  labelling.addMonitor(monitor);
  PixelMatrix<float> empty;
  // An empty matrix and a volume with zero rows still report started and finished, and give no
  // labels.
  labelling.apply(empty);
  VoxelMatrix<float> none(0, 4, 2);
  labelling.apply(none);
  EXPECT_EQ(labelling.getNumLabels(), 0);
  EXPECT_EQ(monitor.events,
            (std::vector<std::string>{"started", "finished", "started", "finished"}));
}

TEST(ComponentLabelling, VolumesReportPlanesAndStopOnACancel) {
  ComponentLabelling<double> labelling;
  RecordingMonitor monitor;
  labelling.addMonitor(monitor);
  VoxelMatrix<double> v = constantVolume<double>(3, 3, 4, 5.0);
  labelling.apply(v);
  // A volume reports after each plane, while a single matrix reports only its start and end.
  EXPECT_EQ(monitor.events,
            (std::vector<std::string>{"started", "1/4", "2/4", "3/4", "4/4", "finished"}));
  PixelMatrix<double> m = constantVolume<double>(3, 3, 1, 5.0)[0];
  monitor.events.clear();
  labelling.apply(m);
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "finished"}));

  // Canceled while plane 0 is scanned: plane 0 holds its provisional
  // labels, the others their input.
  RecordingMonitor canceling(1);
  ComponentLabelling<double> canceled;
  canceled.addMonitor(canceling);
  VoxelMatrix<double> w = constantVolume<double>(2, 3, 3, 0.0);
  w(0, 0, 0) = 7;
  w(1, 2, 0) = 7;
  w(0, 1, 1) = 7;
  canceled.apply(w);
  // (0, 0, 0) and (1, 2, 0) are not face neighbours, so they hold labels 1 and 2, and the count
  // reports both.
  EXPECT_EQ(canceling.events, (std::vector<std::string>{"started", "1/3", "canceled"}));
  EXPECT_EQ(w(0, 0, 0), 1.0);
  EXPECT_EQ(w(1, 2, 0), 2.0);
  EXPECT_EQ(w(0, 1, 1), 7.0);
  EXPECT_EQ(canceled.getNumLabels(), 2);

  // The flag stays set: a later run stops after plane 0 again.
  canceling.events.clear();
  VoxelMatrix<double> again = constantVolume<double>(2, 3, 3, 4.0);
  canceled.apply(again);
  EXPECT_EQ(canceling.events, (std::vector<std::string>{"started", "1/3", "canceled"}));
  // (0, 0, 1) lies in plane 1, which the second run does not reach either, so it keeps its input
  // 4.
  EXPECT_EQ(again(0, 0, 1), 4.0);
}

}  // namespace
