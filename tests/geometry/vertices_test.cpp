// Vertices<T>: entries, order, removal, adding points and lists, the
// cursor and the cursor handles.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <typeinfo>

#include "geometry/vertexiterator.h"
#include "shapetesting.h"
#include "support/typelists.h"

namespace {

// A typed fixture: each test runs once for each coordinate type in RepresentativeShapeTypes.
template <class T>
class PointList : public ::testing::Test {};
TYPED_TEST_SUITE(PointList, RepresentativeShapeTypes);

// A list whose entries are (10, 11, ...) on a server of 15 vertices.
template <class T>
Vertices<T> entryList(const std::vector<int>& indexes) {
  Vertices<T> list(1, 15, 0, 0);
  // Server vertex i has x coordinate i, so each entry and the x it reads coincide in the tests.
  for (int i = 0; i < 15; ++i) list[i][0] = T(i);
  // With `false` new entries are zero, not numbered, so each is set explicitly on the next line.
  list.setSize(static_cast<int>(indexes.size()), false);
  for (std::size_t i = 0; i < indexes.size(); ++i) list.setIndex(static_cast<int>(i), indexes[i]);
  return list;
}

TYPED_TEST(PointList, SizedAndDefaultConstruction) {
  // A sized list has entries 0 to 2 on a server of size, capacity and growth 3.
  const Vertices<TypeParam> list(2, 3, 0, 0);
  EXPECT_EQ(list.getSize(), 3);
  EXPECT_EQ(entries(list), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list.getServer()->getSize(), 3);
  EXPECT_EQ(list.getServer()->getCapacity(), 3);
  EXPECT_EQ(list.getServer()->getGrowth(), 3);
  EXPECT_EQ(list.getShapeType(), ShapeType::PointList);
  EXPECT_FALSE(list.isComposite());

  // A default list has no entries and no server.
  const Vertices<TypeParam> empty;
  EXPECT_EQ(empty.getSize(), 0);
  EXPECT_EQ(empty.getServer(), nullptr);
}

TYPED_TEST(PointList, SetOriginRotates) {
  struct Case {
    int origin;
    std::vector<int> expected;
  };
  // setOrigin(k) rotates entry k to the front: origin 2 turns 10 to 14 into 12, 13, 14, 10, 11.
  // Origins of -3 and 5 (equal to the size) leave the order as it was.
  for (const Case& c :
       {Case{2, {12, 13, 14, 10, 11}}, Case{1, {11, 12, 13, 14, 10}}, Case{0, {10, 11, 12, 13, 14}},
        Case{-3, {10, 11, 12, 13, 14}}, Case{5, {10, 11, 12, 13, 14}}}) {
    Vertices<TypeParam> list = entryList<TypeParam>({10, 11, 12, 13, 14});
    list.setOrigin(c.origin);
    EXPECT_EQ(entries(list), c.expected) << c.origin;
  }
}

// On ties the first index wins: max of 2, 5, 5, 1 is at 1, min of 3, 1, 1 is at 1. A list of one
// gives 0, and so does an empty list.
TYPED_TEST(PointList, FindMaxAndMinTakeTheFirstExtreme) {
  const Vertices<TypeParam> list = makeList<TypeParam>({{0, 2}, {0, 5}, {0, 5}, {0, 1}});
  EXPECT_EQ(list.findMax(1), 1);
  EXPECT_EQ(list.findMin(1), 3);
  EXPECT_EQ(makeList<TypeParam>({{3}, {1}, {1}}).findMin(0), 1);
  EXPECT_EQ(makeList<TypeParam>({{3}}).findMax(0), 0);
  EXPECT_EQ(Vertices<TypeParam>(1, 0, 0, 0).findMin(0), 0);
}

TYPED_TEST(PointList, RemovalKeepsTheServer) {
  struct Case {
    std::function<void(Vertices<TypeParam>&)> apply;
    std::vector<int> expected;
  };
  // remove(a, b) drops entries a to b inclusive, and removeOutside(a, b) keeps only those.
  // Reversed bounds (3, 1) change nothing, and remove(i) drops one entry.
  const Case cases[] = {
      {[](Vertices<TypeParam>& l) { l.remove(1, 3); }, {0, 4, 5}},
      {[](Vertices<TypeParam>& l) { l.remove(2, 2); }, {0, 1, 3, 4, 5}},
      {[](Vertices<TypeParam>& l) { l.remove(4); }, {0, 1, 2, 3, 5}},
      {[](Vertices<TypeParam>& l) { l.removeOutside(1, 3); }, {1, 2, 3}},
      {[](Vertices<TypeParam>& l) { l.removeOutside(3, 1); }, {0, 1, 2, 3, 4, 5}},
      {[](Vertices<TypeParam>& l) { l.reverse(); }, {5, 4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    Vertices<TypeParam> list(1, 6, 0, 0);
    c.apply(list);
    EXPECT_EQ(entries(list), c.expected);
    // These calls change only the index list; the server keeps all 6 vertices.
    EXPECT_EQ(list.getServer()->getSize(), 6);
  }
}

TYPED_TEST(PointList, SetSizeNumbersOrZeroes) {
  struct Case {
    std::vector<int> start;
    int n;
    bool number;
    std::vector<int> expected;
  };
  // With `true` new entries count on from the last one: 7 is followed by 8, 9, 10, and an empty
  // list starts at 0. With `false` they are 0, and a smaller size truncates.
  for (const Case& c : {Case{{4, 7}, 5, true, {4, 7, 8, 9, 10}}, Case{{}, 3, true, {0, 1, 2}},
                        Case{{4, 7}, 4, false, {4, 7, 0, 0}}, Case{{4, 7}, 1, true, {4}}}) {
    Vertices<TypeParam> list = entryList<TypeParam>(c.start);
    list.setSize(c.n, c.number);
    EXPECT_EQ(entries(list), c.expected);
    EXPECT_EQ(list.getServer()->getSize(), 15);
  }
}

TYPED_TEST(PointList, AppendingAPointGrowsTheSharedServerOnly) {
  Vertices<TypeParam> a = makeList<TypeParam>({{1, 1}, {2, 2}});
  const Vertices<TypeParam> b(a);
  // The point is added to the server a shares with b, making its size 3, but only a's index list
  // gains entry 2.
  a.append(vec<TypeParam>({3, 3}));
  EXPECT_EQ(a.getServer()->getSize(), 3);
  EXPECT_EQ(entries(a), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(entries(b), (std::vector<int>{0, 1}));

  a.prepend(vec<TypeParam>({0, 0}));
  // insert(2, p) places p before the old entry 2, the point (2, 2).
  a.insert(2, vec<TypeParam>({9, 9, 9}));
  EXPECT_EQ(walk(a), (Points<TypeParam>{{0, 0}, {1, 1}, {9, 9, 9}, {2, 2}, {3, 3}}));
}

TYPED_TEST(PointList, AppendingAListSharesOrCopies) {
  Vertices<TypeParam> a = makeList<TypeParam>({{1, 1}});
  Vertices<TypeParam> sameServer(a);
  sameServer.append(vec<TypeParam>({2, 2}));
  // sameServer shares a's server, so only its entries 0 and 1 are appended, with no copy; a write
  // through a shows in sameServer.
  a.append(sameServer);
  EXPECT_EQ(entries(a), (std::vector<int>{0, 0, 1}));
  a[2][0] = 7;
  EXPECT_EQ(sameServer[1][0], TypeParam(7));

  Vertices<TypeParam> c = makeList<TypeParam>({{5, 5}});
  Vertices<TypeParam> other = makeList<TypeParam>({{6, 6}, {7, 7}});
  // A list on another server is copied in, so the later change to `other` doesn't show in c.
  c.append(other);
  EXPECT_EQ(walk(c), (Points<TypeParam>{{5, 5}, {6, 6}, {7, 7}}));
  other[1][0] = 0;
  EXPECT_EQ(c[2][0], TypeParam(7));

  // Appending a list to itself repeats its entries.
  c.append(c);
  EXPECT_EQ(entries(c), (std::vector<int>{0, 1, 2, 0, 1, 2}));

  // A list without a server copies into one of its own.
  Vertices<TypeParam> empty;
  ASSERT_EQ(empty.getServer(), nullptr);
  // A serverless list gets a server of its own, held once, with space 2. The walk shows {0, 7}
  // because other[1][0] was set to 0 above.
  empty.append(other);
  ASSERT_NE(empty.getServer(), nullptr);
  EXPECT_NE(empty.getServer(), other.getServer());
  EXPECT_EQ(empty.getServer()->getRefs(), 1);
  EXPECT_EQ(empty.getSpace(), 2);
  EXPECT_EQ(walk(empty), (Points<TypeParam>{{6, 6}, {0, 7}}));
}

TYPED_TEST(PointList, AssignTakesOnlyPointLists) {
  Vertices<TypeParam> list = makeList<TypeParam>({{1, 2}});
  const VertexStack<TypeParam> stack(2, 1, 1, 0, 0);
  VertexServer<TypeParam>* const server = list.getServer();
  // A stack is refused with std::bad_cast, and the list keeps its server and size. Self-assignment
  // leaves the count at 1.
  EXPECT_THROW(list.assign(stack), std::bad_cast);
  EXPECT_EQ(list.getServer(), server);
  EXPECT_EQ(list.getSize(), 1);
  list.assign(list);
  EXPECT_EQ(server->getRefs(), 1);
}

TYPED_TEST(PointList, TheCursorWalksTheIndexList) {
  Vertices<TypeParam> list = entryList<TypeParam>({4, 2, 7});
  std::vector<int> serverIndexes;
  std::vector<std::vector<unsigned int>> locatorList;
  std::vector<TypeParam> xs;
  // For entries 4, 2, 7 the cursor gives those server indexes, the locators {0}, {1}, {2}, and x
  // values equal to the indexes.
  ConstVertexIterator<TypeParam> it(list);
  for (; it.current() != nullptr; it++) {
    serverIndexes.push_back(it.currentServerIndex());
    locatorList.push_back(elements(it.locator()));
    xs.push_back((*it.current())[0]);
  }
  EXPECT_EQ(serverIndexes, (std::vector<int>{4, 2, 7}));
  EXPECT_EQ(locatorList, (std::vector<std::vector<unsigned int>>{{0}, {1}, {2}}));
  EXPECT_EQ(xs, (std::vector<TypeParam>{4, 2, 7}));
  // A step past the end stays at no vertex with index -1, and rewind goes back to entry 0, server
  // vertex 4.
  it++;
  EXPECT_EQ(it.current(), nullptr);
  EXPECT_EQ(it.currentServerIndex(), -1);
  it.rewind();
  EXPECT_EQ(it.currentServerIndex(), 4);
  EXPECT_EQ(&list[vec<unsigned int>({2})], &list[2]);
}

TYPED_TEST(PointList, CopiedHandlesContinueIndependently) {
  const Vertices<TypeParam> list = entryList<TypeParam>({0, 1, 2, 3});
  ConstVertexIterator<TypeParam> source(list);
  // One postfix and one prefix step leave the cursor at entry 2. The copy then keeps that position
  // while source moves on to 3.
  source++;
  ++source;
  ConstVertexIterator<TypeParam> copy(source);
  source++;
  EXPECT_EQ((*copy.current())[0], TypeParam(2));
  EXPECT_EQ((*source.current())[0], TypeParam(3));
  // Self-assignment is harmless, and assignment copies the position.
  copy = copy;
  copy = source;
  EXPECT_EQ((*copy.current())[0], TypeParam(3));
}

TYPED_TEST(PointList, WritingThroughTheHandleReachesSharers) {
  Vertices<TypeParam> list = makeList<TypeParam>({{1, 1}});
  const Vertices<TypeParam> copy(list);
  // The writable cursor writes into the server that `copy` shares.
  VertexIterator<TypeParam> it(list);
  (*it.current())[0] = 5;
  EXPECT_EQ(copy[0][0], TypeParam(5));
}

TYPED_TEST(PointList, EmptyShapesHaveNoCurrentVertexNorEdge) {
  // A list with space 2 and no entries has no current vertex and index -1.
  const Vertices<TypeParam> empty(2, 0, 0, 0);
  const ConstVertexIterator<TypeParam> it(empty);
  EXPECT_EQ(it.current(), nullptr);
  EXPECT_EQ(it.currentServerIndex(), -1);

  // The edge cursor of an empty list has no current edge, and both stepping and rewinding leave it
  // so.
  std::unique_ptr<ConcreteEdgeIterator<TypeParam>> edges = empty.edgeIterator();
  EXPECT_EQ(edges->current(), nullptr);
  (*edges)++;
  edges->rewind();
  EXPECT_EQ(edges->current(), nullptr);
}

TEST(PointListPrint, SizeAndIndexes) {
  // The server has 4 vertices, but the list names only 3 and 1, which the print lists in entry
  // order.
  Vertices<int> list(1, 4, 0, 0);
  list.setSize(2, false);
  list.setIndex(0, 3);
  list.setIndex(1, 1);
  std::ostringstream os;
  list.print("", os);
  const std::string text = os.str();
  EXPECT_NE(text.find(" Size = 2\n Indexes = \n   3\n   1\n"), std::string::npos);
  EXPECT_EQ(text.rfind("Shape: ", 0), 0u);
}

}  // namespace
