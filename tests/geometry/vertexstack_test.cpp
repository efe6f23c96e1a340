// VertexStack<T>: levels, servers, detaching, ordering, flattening and the
// level-by-level cursor.
#include <gtest/gtest.h>

#include <sstream>
#include <typeinfo>

#include "shapetesting.h"
#include "support/typelists.h"

namespace {

// A typed fixture: each test runs once for each coordinate type in RepresentativeShapeTypes, which
// it sees as TypeParam.
template <class T>
class LevelStack : public ::testing::Test {};
TYPED_TEST_SUITE(LevelStack, RepresentativeShapeTypes);

// A level kind that only takes its own kind, like the curves of a curve
// stack, and the stack kind that makes such levels.
template <class T>
class StrictLevel : public Vertices<T> {
 public:
  // The cast throws std::bad_cast unless the source really is a StrictLevel, so a plain level
  // handed over by a stack assignment is refused before anything is copied.
  void assign(const VertexClient<T>& other) override {
    Vertices<T>::assign(dynamic_cast<const StrictLevel<T>&>(other));
  }
};

// A stack whose levels all come from newLevel as StrictLevel. The using-declaration is needed
// because the copy assignment declared for StrictStack hides the base operator=, and `strict =
// plain` takes a plain VertexStack.
template <class T>
class StrictStack : public VertexStack<T> {
 public:
  using VertexStack<T>::operator=;
  std::unique_ptr<Vertices<T>> newLevel() const override {
    return std::make_unique<StrictLevel<T>>();
  }
};

// Collects every level's index list, in level order, so a whole stack can be compared at once; a
// stack of height 0 gives an empty vector.
template <class T>
std::vector<std::vector<int>> levelEntries(const VertexStack<T>& stack) {
  std::vector<std::vector<int>> result;
  for (int l = 0; l < stack.getHeight(); ++l) result.push_back(entries(stack[l]));
  return result;
}

TYPED_TEST(LevelStack, SizedConstructionMakesConsecutiveLevels) {
  // Two levels of four vertices share one server of 8, level l naming server vertices 4l to 4l +
  // 3, and every level reports the stack's own server.
  const VertexStack<TypeParam> stack(3, 2, 4, 0, 0);
  EXPECT_EQ(stack.getServer()->getSize(), 8);
  EXPECT_EQ(stack.getHeight(), 2);
  EXPECT_EQ(stack.getNumVertices(), 8);
  EXPECT_EQ(levelEntries(stack), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {4, 5, 6, 7}}));
  for (int l = 0; l < 2; ++l) EXPECT_EQ(stack[l].getServer(), stack.getServer());
  EXPECT_EQ(stack.getShapeType(), ShapeType::LevelStack);
  EXPECT_TRUE(stack.isComposite());
  // A default stack has space 0.
  EXPECT_EQ(VertexStack<TypeParam>().getSpace(), 0);
}

TYPED_TEST(LevelStack, InsertedListsKeepTheirServersUntilDetach) {
  Vertices<TypeParam> first = makeList<TypeParam>({{1, 1}, {2, 2}});
  Vertices<TypeParam> second = makeList<TypeParam>({{3, 3}, {4, 4}, {5, 5}});
  VertexStack<TypeParam> stack;
  stack.insert(0, first);
  // After the inserts the stack reports level 0's server, while level 1 still uses the server of
  // `second`; no vertex is copied yet.
  EXPECT_EQ(stack.getServer(), first.getServer());
  stack.insert(1, second);
  EXPECT_EQ(stack[1].getServer(), second.getServer());
  EXPECT_EQ(stack.getSpace(), 2);

  // detach gathers both servers into one new server of 2 + 3 = 5 vertices, held 3 times (the stack
  // and its two levels), and renumbers level 1 to start at 2.
  stack.detach();
  VertexServer<TypeParam>* const server = stack.getServer();
  EXPECT_NE(server, first.getServer());
  EXPECT_EQ(server->getSize(), 5);
  EXPECT_EQ(server->getRefs(), 3);
  EXPECT_EQ(levelEntries(stack), (std::vector<std::vector<int>>{{0, 1}, {2, 3, 4}}));
  EXPECT_EQ(walk(stack), (Points<TypeParam>{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}));
  // The write through the stack no longer reaches `second`, and first's server is left with a
  // single reference, its own list's.
  stack[1][0][0] = 9;
  EXPECT_EQ(second[0][0], TypeParam(3));
  EXPECT_EQ(first.getServer()->getRefs(), 1);

  // A second detach on a server the stack already holds alone keeps it.
  stack.detach();
  EXPECT_EQ(stack.getServer(), server);
}

TYPED_TEST(LevelStack, DetachSeparatesACopyAndTwiceNamedVertices) {
  VertexStack<TypeParam> a(2, 2, 2, 0, 0);
  VertexServer<TypeParam>* const server = a.getServer();
  // A stack that holds its server alone and names each vertex once keeps that server on detach.
  a.detach();
  EXPECT_EQ(a.getServer(), server);

  const VertexStack<TypeParam> b(a);
  // After this, level 1 is {0, 3}: server vertex 0 is named twice.
  a[1].setIndex(1, 0);  // level 1 names server vertex 0 as well
  // Both the sharer b and the twice-named vertex make detach copy. The new server has 4 vertices
  // and the levels {0, 1} and {2, 3}, so each naming gets its own vertex; b keeps the old server.
  a.detach();
  EXPECT_NE(a.getServer(), server);
  EXPECT_EQ(b.getServer(), server);
  EXPECT_EQ(b[0].getServer(), server);
  EXPECT_EQ(a.getServer()->getSize(), 4);
  EXPECT_EQ(levelEntries(a), (std::vector<std::vector<int>>{{0, 1}, {2, 3}}));

  VertexStack<TypeParam> serverless;
  // Detaching a stack without a server does nothing and leaves the server null.
  serverless.detach();
  EXPECT_EQ(serverless.getServer(), nullptr);
}

TYPED_TEST(LevelStack, AppendAndPrependKeepLevelOrder) {
  // makeStack builds one level per inner point list; the trailing argument matches the point
  // dimension (1 here, 3 in the sort test).
  const VertexStack<TypeParam> ab = makeStack<TypeParam>({{{1}}, {{2}}}, 1);
  VertexStack<TypeParam> prepended = makeStack<TypeParam>({{{3}}}, 1);
  VertexStack<TypeParam> appended = makeStack<TypeParam>({{{3}}}, 1);
  prepended.prepend(ab);
  appended.append(ab);
  EXPECT_EQ(walk(prepended), (Points<TypeParam>{{1}, {2}, {3}}));
  EXPECT_EQ(walk(appended), (Points<TypeParam>{{3}, {1}, {2}}));

  // Appending or prepending a stack to itself repeats its levels exactly once, giving six points.
  appended.append(appended);
  EXPECT_EQ(walk(appended), (Points<TypeParam>{{3}, {1}, {2}, {3}, {1}, {2}}));
  prepended.prepend(prepended);
  EXPECT_EQ(walk(prepended), (Points<TypeParam>{{1}, {2}, {3}, {1}, {2}, {3}}));
}

TYPED_TEST(LevelStack, SortOrdersByTheFirstVertex) {
  VertexStack<TypeParam> stack = makeStack<TypeParam>({{{0, 0, 5}}, {{0, 0, 1}}, {{0, 0, 3}}}, 3);
  // Sorting by coordinate 2 of each level's first vertex orders the keys 5, 1, 3 as 1, 3, 5.
  stack.sort(2);
  EXPECT_EQ(walk(stack), (Points<TypeParam>{{0, 0, 1}, {0, 0, 3}, {0, 0, 5}}));

  // Keys (2, 1, 2', 1'), told apart by their second coordinate.
  VertexStack<TypeParam> ties = makeStack<TypeParam>({{{2, 0}}, {{1, 0}}, {{2, 1}}, {{1, 1}}}, 2);
  // The expected order fixes how ties land: the two keys 1 keep their input order while the two
  // keys 2 swap, so the order among equal keys depends on the sort used.
  ties.sort(0);
  EXPECT_EQ(walk(ties), (Points<TypeParam>{{1, 0}, {1, 1}, {2, 1}, {2, 0}}));
}

TYPED_TEST(LevelStack, CatCopiesIntoANewServer) {
  const VertexStack<TypeParam> stack = makeStack<TypeParam>({{{1}, {2}}, {{3}, {4}, {5}}}, 1);
  // cat flattens the levels in order into one list on a new server, so writing to the result
  // leaves the stack unchanged.
  Vertices<TypeParam> flat = stack.cat();
  EXPECT_EQ(walk(flat), (Points<TypeParam>{{1}, {2}, {3}, {4}, {5}}));
  EXPECT_NE(flat.getServer(), stack.getServer());
  flat[0][0] = 0;
  EXPECT_EQ(stack[0][0][0], TypeParam(1));
}

TYPED_TEST(LevelStack, AssignTakesOnlyStacksAndChangesNothingOnFailure) {
  VertexStack<TypeParam> stack = makeStack<TypeParam>({{{1}}}, 1);
  const Vertices<TypeParam> list = makeList<TypeParam>({{2}});
  // Assigning a plain list to a stack throws std::bad_cast; self-assignment leaves the content
  // unchanged.
  EXPECT_THROW(stack.assign(list), std::bad_cast);
  stack.assign(stack);
  EXPECT_EQ(walk(stack), (Points<TypeParam>{{1}}));

  // The strict levels refuse the plain levels of the source.
  StrictStack<TypeParam> strict;
  strict.append(makeList<TypeParam>({{7}}));
  const VertexStack<TypeParam> plain = makeStack<TypeParam>({{{8}}, {{9}}}, 1);
  VertexServer<TypeParam>* const server = strict.getServer();
  // The StrictLevel refuses the plain levels of `plain`, and the checks that follow show that
  // strict keeps its server and its single point.
  EXPECT_THROW(strict = plain, std::bad_cast);
  EXPECT_EQ(strict.getServer(), server);
  EXPECT_EQ(walk(strict), (Points<TypeParam>{{7}}));

  VertexStack<TypeParam> target;
  // A plain target takes the source's levels sharing their servers, so target[1] uses the same
  // server as plain[1].
  target = plain;
  EXPECT_EQ(walk(target), (Points<TypeParam>{{8}, {9}}));
  EXPECT_EQ(target[1].getServer(), plain[1].getServer());
}

TYPED_TEST(LevelStack, TheCursorWalksLevelByLevelSkippingEmptyLevels) {
  const VertexStack<TypeParam> stack = makeStack<TypeParam>({{{1}, {2}}, {{3}, {4}, {5}}}, 1);
  // A stack locator is (level, position within that level).
  EXPECT_EQ(locators(stack),
            (std::vector<std::vector<unsigned int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}}));

  const VertexStack<TypeParam> gaps =
      makeStack<TypeParam>({{}, {{1}, {2}}, {}, {{3}, {4}, {5}}, {}}, 1);
  // The empty levels 0, 2 and 4 give no locators.
  EXPECT_EQ(locators(gaps),
            (std::vector<std::vector<unsigned int>>{{1, 0}, {1, 1}, {3, 0}, {3, 1}, {3, 2}}));
  ConstVertexIterator<TypeParam> it(gaps);
  // Five steps pass the last of the five vertices, so the cursor has no current vertex; one more
  // step still reports server index -1.
  for (int k = 0; k < 5; ++k) it++;
  EXPECT_EQ(it.current(), nullptr);
  it++;
  EXPECT_EQ(it.currentServerIndex(), -1);
  // rewind returns to the first vertex of the first non-empty level, (1, 0).
  it.rewind();
  EXPECT_EQ(elements(it.locator()), (std::vector<unsigned int>{1, 0}));
  // Indexing by a locator vector reaches the same vertex as indexing level, then position.
  EXPECT_EQ(&gaps[vec<unsigned int>({3, 2})], &gaps[3][2]);

  // Whole-shape walks see every level.
  EXPECT_EQ(elements(gaps.cog()), (std::vector<TypeParam>{3}));
  // On an empty stack the cursor starts with no current vertex.
  const VertexStack<TypeParam> none;
  EXPECT_EQ(ConstVertexIterator<TypeParam>(none).current(), nullptr);
}

TYPED_TEST(LevelStack, PrefixAndPostfixIncrementWalkAlike) {
  // Both increments must skip the empty middle level in step and reach the end together.
  const VertexStack<TypeParam> stack = makeStack<TypeParam>({{{1}}, {}, {{2}, {3}}}, 1);
  ConstVertexIterator<TypeParam> postfix(stack);
  ConstVertexIterator<TypeParam> prefix(stack);
  for (; postfix.current() != nullptr; postfix++, ++prefix)
    EXPECT_EQ(prefix.current(), postfix.current());
  EXPECT_EQ(prefix.current(), nullptr);
}

TYPED_TEST(LevelStack, ValidLocators) {
  // Level 1 exists but is empty, so (1, 0) is invalid. (2, 0) is past the height, and locators of
  // one or three elements are refused.
  const VertexStack<TypeParam> stack = makeStack<TypeParam>({{{1}}, {}}, 1);
  EXPECT_TRUE(stack.isValidLocator(vec<unsigned int>({0, 0})));
  for (const auto& bad :
       {vec<unsigned int>({0, 1}), vec<unsigned int>({1, 0}), vec<unsigned int>({2, 0}),
        vec<unsigned int>({0}), vec<unsigned int>({0, 0, 0})})
    EXPECT_FALSE(stack.isValidLocator(bad));
}

TEST(LevelStackPrint, HeightAndLevels) {
  // Two levels of one vertex each; the searched text is level 1's listing, whose single entry is
  // server vertex 1.
  const VertexStack<int> stack(1, 2, 1, 0, 0);
  std::ostringstream os;
  stack.print("", os);
  const std::string text = os.str();
  EXPECT_EQ(text.rfind("Shape: ", 0), 0u);
  EXPECT_NE(text.find(" Height: 2\n"), std::string::npos);
  EXPECT_NE(text.find(" Size = 1\n Indexes = \n   1\n"), std::string::npos);
}

}  // namespace
