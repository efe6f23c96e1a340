// Window parameters of the local filters, iteration counts, and the disc
// and ball offset lists against an exhaustive enumeration.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "foundation/programerror.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "image/iteratedfilter.h"
#include "image/neighbourhoodfilter.h"
#include "numex/borrowedvector.h"
#include "support/expecterror.h"
#include "support/vectorelements.h"

namespace {

// Every point of the closed disc (ball) of radius r by brute force over the
// enclosing square (cube), in the documented order.
std::vector<std::array<int, 2>> discByEnumeration(int r) {
  // Points come in ascending order of i, then j; a negative radius gives no points because the
  // loops are empty, and radius 0 gives only the centre.
  std::vector<std::array<int, 2>> points;
  for (int i = -r; i <= r; ++i)
    for (int j = -r; j <= r; ++j)
      if (i * i + j * j <= r * r) points.push_back({i, j});
  return points;
}

// The same order as the disc, with k varying fastest.
std::vector<std::array<int, 3>> ballByEnumeration(int r) {
  std::vector<std::array<int, 3>> points;
  for (int i = -r; i <= r; ++i)
    for (int j = -r; j <= r; ++j)
      for (int k = -r; k <= r; ++k)
        if (i * i + j * j + k * k <= r * r) points.push_back({i, j, k});
  return points;
}

// Fills di and dj through the filter, checks that both got the same length and pairs them into
// points for comparison with the enumeration.
std::vector<std::array<int, 2>> disc(int r, Vector<int>& di, Vector<int>& dj) {
  NeighbourhoodFilter::initCircularNeighborhood(r, di, dj);
  EXPECT_EQ(di.getSize(), dj.getSize());
  std::vector<std::array<int, 2>> points;
  for (int n = 0; n < di.getSize(); ++n) points.push_back({di[n], dj[n]});
  return points;
}

std::vector<std::array<int, 3>> ball(int r, Vector<int>& di, Vector<int>& dj, Vector<int>& dk) {
  NeighbourhoodFilter::initSphericalNeighborhood(r, di, dj, dk);
  EXPECT_EQ(di.getSize(), dj.getSize());
  EXPECT_EQ(di.getSize(), dk.getSize());
  std::vector<std::array<int, 3>> points;
  for (int n = 0; n < di.getSize(); ++n) points.push_back({di[n], dj[n], dk[n]});
  return points;
}

TEST(NeighbourhoodOffsets, DiscsAndBallsHoldEveryPointInOrder) {
  // Vectors of any former length come back with exactly the point count.
  Vector<int> di(100);
  Vector<int> dj;
  Vector<int> dk(3);
  // Radii -2 and -1 expect empty lists, matching the enumeration's empty loops.
  for (int r = -2; r <= 9; ++r) {
    SCOPED_TRACE(testing::Message() << "radius " << r);
    EXPECT_EQ(disc(r, di, dj), discByEnumeration(r));
    EXPECT_EQ(ball(r, di, dj, dk), ballByEnumeration(r));
  }
  // Point counts for radii 0 to 4; for radius 2 the rows i = -2 to 2 hold 1, 3, 5, 3 and 1 points,
  // 13 in all.
  const std::vector<int> discSizes = {1, 5, 13, 29, 49};
  const std::vector<int> ballSizes = {1, 7, 33, 123, 257};
  for (int r = 0; r <= 4; ++r) {
    EXPECT_EQ(disc(r, di, dj).size(), static_cast<std::size_t>(discSizes[r]));
    EXPECT_EQ(ball(r, di, dj, dk).size(), static_cast<std::size_t>(ballSizes[r]));
  }
  EXPECT_EQ(disc(1, di, dj),
            (std::vector<std::array<int, 2>>{{-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}}));
  EXPECT_EQ(ball(1, di, dj, dk),
            (std::vector<std::array<int, 3>>{
                {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}}));
  // A large ball: its count, its poles and its order at the ends.
  NeighbourhoodFilter::initSphericalNeighborhood(60, di, dj, dk);
  EXPECT_EQ(di.getSize(), 904089);  // counted by brute force over the cube, once, in Python
  const int last = di.getSize() - 1;
  EXPECT_EQ((std::array<int, 3>{di[0], dj[0], dk[0]}), (std::array<int, 3>{-60, 0, 0}));
  // The second point is the first with i = -59: j * j + k * k may reach 3600 - 3481 = 119, so the
  // least j is -10, and then k * k may reach 19, giving k = -4.
  EXPECT_EQ((std::array<int, 3>{di[1], dj[1], dk[1]}), (std::array<int, 3>{-59, -10, -4}));
  EXPECT_EQ((std::array<int, 3>{di[last], dj[last], dk[last]}), (std::array<int, 3>{60, 0, 0}));
}

// Shows the offset vectors are resized in the order di, dj, dk with no rollback: di already holds
// the seven points of the unit ball when the shallow dj refuses, dk keeps its size and the
// borrowed storage is not written.
TEST(NeighbourhoodOffsets, UnresizableVectorsAndHugeCountsAreRefused) {
  int storage[2] = {7, 7};
  BorrowedVector<int> shallow(storage, 2);
  Vector<int> di(4);
  Vector<int> dk(4);
  expectError<UsageError>(
      [&] { NeighbourhoodFilter::initSphericalNeighborhood(1, di, shallow, dk); },
      "void Vector<T>::setSize(const int)", "This is a shallow vector (cannot be resized)");
  EXPECT_EQ(di.getSize(), 7) << "the vector before the shallow one keeps its new size";
  EXPECT_EQ(dk.getSize(), 4);
  EXPECT_EQ(storage[0], 7);

  // About 2.8e9 and 4.2e9 points: more than a vector can hold.
  Vector<int> dj(2);
  // A disc of radius 30000 holds about pi * 9e8 points and a ball of radius 1000 about 4.19e9,
  // both past the int range; the sizes checked afterwards show the count is refused before any
  // vector is resized.
  expectError<SizeError>([&] { NeighbourhoodFilter::initCircularNeighborhood(30000, di, dj); },
                         "void NeighbourhoodFilter::initCircularNeighborhood(...)",
                         "Neighbourhood too large");
  expectError<SizeError>([&] { NeighbourhoodFilter::initSphericalNeighborhood(1000, di, dj, dk); },
                         "void NeighbourhoodFilter::initSphericalNeighborhood(...)",
                         "Neighbourhood too large");
  EXPECT_EQ(di.getSize(), 7);
  EXPECT_EQ(dj.getSize(), 2);
  EXPECT_EQ(dk.getSize(), 4);
}

TEST(NeighbourhoodFilter, HalfSizeAndBallMode) {
  NeighbourhoodFilter filter;
  // A new filter has half size 1 and neither accepts nor uses ball mode; the half size is then
  // stored as given, zero and negative included.
  EXPECT_EQ(filter.getHalfSize(), 1);
  EXPECT_FALSE(filter.acceptBallMode());
  EXPECT_FALSE(filter.ballMode());
  for (const int h : {0, -3, 7}) {
    filter.setHalfSize(h);
    EXPECT_EQ(filter.getHalfSize(), h);
  }

  filter.setBallMode(false);
  // Turning ball mode on without acceptance raises ProgramError and leaves it off, while turning
  // it off is allowed at any time.
  expectError<ProgramError>([&] { filter.setBallMode(true); },
                            "void NeighbourhoodFilter::setBallMode(const bool)",
                            "This filter does not accept ball mode");
  EXPECT_FALSE(filter.ballMode());

  filter.setAcceptBallMode(true);
  filter.setBallMode(true);
  EXPECT_TRUE(filter.ballMode());
  // Withdrawing acceptance keeps the mode; switching it off always works.
  filter.setAcceptBallMode(false);
  EXPECT_TRUE(filter.ballMode());
  filter.setBallMode(false);
  EXPECT_FALSE(filter.ballMode());
}

TEST(IteratedFilter, CountIsStoredWithoutCheck) {
  IteratedFilter filter;
  // The count starts at 1 and is kept exactly as set, zero and negative values included.
  EXPECT_EQ(filter.getNumIterations(), 1);
  for (const int n : {0, -2, 5}) {
    filter.setNumIterations(n);
    EXPECT_EQ(filter.getNumIterations(), n);
  }
}

}  // namespace
