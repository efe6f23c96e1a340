// VertexServer<T> and VertexClient<T>: slots, growth, appending, reference
// counting, sharing and detaching.
#include <gtest/gtest.h>

#include <sstream>

#include "foundation/valueerror.h"
#include "geometry/vertexclient.h"
#include "shapetesting.h"
#include "support/typelists.h"

namespace {

// A typed fixture: each test runs once for each coordinate type in RepresentativeShapeTypes.
template <class T>
class VertexStorage : public ::testing::Test {};
TYPED_TEST_SUITE(VertexStorage, RepresentativeShapeTypes);

// Constructor arguments (space, size, capacity, growth) and the capacity and growth expected back.
struct ServerShape {
  int space, size, capacity, growth;
  int expectedCapacity, expectedGrowth;
};

TYPED_TEST(VertexStorage, ConstructorDefaultsCapacityAndGrowthToTheSize) {
  // A capacity or growth of 0 falls back to the size, so (3, 5, 0, 0) gives 5 and 5. A capacity of
  // 3 below the size 5 is raised to 5 while the growth stays 1. A new server has 0 references,
  // since only clients count.
  const ServerShape cases[] = {{3, 0, 0, 0, 0, 0},
                               {3, 5, 0, 0, 5, 5},
                               {2, 5, 8, 2, 8, 2},
                               {2, 4, 0, 3, 4, 3},
                               // A capacity below the size still gives every live vertex a slot.
                               {2, 5, 3, 1, 5, 1}};
  for (const ServerShape& c : cases) {
    VertexServer<TypeParam> server(c.space, c.size, c.capacity, c.growth);
    EXPECT_EQ(server.getSpace(), c.space);
    EXPECT_EQ(server.getSize(), c.size);
    EXPECT_EQ(server.getCapacity(), c.expectedCapacity);
    EXPECT_EQ(server.getGrowth(), c.expectedGrowth);
    EXPECT_EQ(server.getRefs(), 0);
  }
}

TYPED_TEST(VertexStorage, NewVerticesAreZero) {
  VertexServer<TypeParam> server(2, 3, 0, 0);
  // Every slot up to the capacity, not just up to the size, holds a point of `space` zeros.
  server.setSize(7);
  for (int i = 0; i < server.getCapacity(); ++i) {
    ASSERT_EQ(server[i].getSize(), 2);
    EXPECT_EQ(elements(server[i]), (std::vector<TypeParam>{0, 0}));
  }
  const Vertices<TypeParam> list(2, 3, 0, 0);
  EXPECT_EQ(walk(list), (Points<TypeParam>{{0, 0}, {0, 0}, {0, 0}}));
}

TYPED_TEST(VertexStorage, SetSizeGrowsInWholeStepsAndKeepsOldCoordinates) {
  struct Case {
    int capacity, growth, newSize, expectedCapacity;
  };
  // Capacity grows in whole growth steps: 8 with growth 2 goes 10, 12 to hold 11; 10 with growth 5
  // goes 15, 20, 25 to hold 23. With growth 0 and capacity 0, size 1 gives capacity 1. A smaller
  // size leaves the capacity at 8.
  for (const Case& c :
       {Case{0, 0, 1, 1}, Case{8, 2, 11, 12}, Case{10, 5, 23, 25}, Case{8, 2, 3, 8}}) {
    VertexServer<TypeParam> server(1, 0, c.capacity, 0);
    server.setGrowth(c.growth);
    server.setSize(c.newSize);
    EXPECT_EQ(server.getSize(), c.newSize);
    EXPECT_EQ(server.getCapacity(), c.expectedCapacity);
  }
  VertexServer<TypeParam> server(1, 5, 8, 2);
  server[3][0] = 7;
  server[4][0] = 9;
  // Shrinking and growing again within the capacity keeps the coordinates of slots 3 and 4.
  server.setSize(3);
  server.setSize(5);
  EXPECT_EQ(server[3][0], TypeParam(7));
  EXPECT_EQ(server[4][0], TypeParam(9));
}

TYPED_TEST(VertexStorage, GrowingNeverMovesVertices) {
  VertexServer<TypeParam> server(2, 1, 1, 1);
  const Vector<TypeParam>* first = &server[0];
  // Growing from 1 to 1000 leaves vertex 0 at the same address, so references to vertices stay
  // valid across growth.
  server.setSize(1000);
  EXPECT_EQ(&server[0], first);
}

TYPED_TEST(VertexStorage, SetCapacityDestroysAboveAndCutsTheSize) {
  VertexServer<TypeParam> server(2, 5, 8, 2);
  // A capacity below the size cuts the size to match.
  server.setCapacity(2);
  EXPECT_EQ(server.getCapacity(), 2);
  EXPECT_EQ(server.getSize(), 2);
  server.setCapacity(0);
  EXPECT_EQ(server.getCapacity(), 0);
  EXPECT_EQ(server.getSize(), 0);
  // A negative capacity throws std::bad_alloc and leaves the capacity at 0.
  EXPECT_THROW(server.setCapacity(-1), std::bad_alloc);
  EXPECT_EQ(server.getCapacity(), 0);
}

TYPED_TEST(VertexStorage, CopiesAreDeepAndUnreferenced) {
  VertexServer<TypeParam>* source = new VertexServer<TypeParam>(2, 2, 4, 0);
  VertexClient<TypeParam> a, b, c;
  // Three clients hold the server, so it has 3 references before the copy.
  for (auto* client : {&a, &b, &c}) client->setServer(*source);
  (*source)[3][1] = 5;
  // The copy is deep and has 0 references. It takes over the capacity of 4, and slot 3, above the
  // size of 2, keeps its value.
  VertexServer<TypeParam> copy(*source);
  EXPECT_EQ(copy.getRefs(), 0);
  EXPECT_EQ(copy.getCapacity(), 4);
  EXPECT_EQ(copy[3][1], TypeParam(5));
  copy[0][0] = 1;
  EXPECT_EQ((*source)[0][0], TypeParam(0));
}

TYPED_TEST(VertexStorage, AssigningKeepsTheTargetsReferences) {
  VertexClient<TypeParam> holder(2, 1, 0, 0);
  VertexClient<TypeParam> sharer(holder);
  VertexServer<TypeParam>& target = *holder.getServer();
  const VertexServer<TypeParam> source(3, 4, 0, 0);
  // Assignment replaces size and space with the source's but keeps the target's count of 2, for
  // holder and sharer.
  target = source;
  EXPECT_EQ(target.getRefs(), 2);
  EXPECT_EQ(target.getSize(), 4);
  EXPECT_EQ(target.getSpace(), 3);
  // Detaching still copies a server that others hold after an assignment.
  sharer.detach();
  EXPECT_NE(sharer.getServer(), holder.getServer());
  EXPECT_EQ(holder.getServer()->getRefs(), 1);
}

TYPED_TEST(VertexStorage, AppendCopiesLiveVertices) {
  VertexServer<TypeParam> target(2, 3, 3, 3);
  VertexServer<TypeParam> source(2, 4, 0, 0);
  for (int i = 0; i < 4; ++i) source[i][0] = TypeParam(i + 1);
  // The target of size 3, capacity 3 and growth 3 grows to 6, then 9, to hold 3 + 4 = 7 vertices.
  // The values are copied, so a later change to source doesn't show.
  target.append(source);
  EXPECT_EQ(target.getSize(), 7);
  EXPECT_EQ(target.getCapacity(), 9);
  EXPECT_EQ(target[6][0], TypeParam(4));
  source[3][0] = 0;
  EXPECT_EQ(target[6][0], TypeParam(4));

  // Appending a server to itself, or a server of another space, throws ValueError and leaves the
  // size at 7.
  expectErrorWhat<ValueError>([&] { target.append(target); }, "Cannot append server to itself");
  const VertexServer<TypeParam> other(3, 1, 0, 0);
  expectErrorWhat<ValueError>([&] { target.append(other); }, "Incompatible server space dimension");
  EXPECT_EQ(target.getSize(), 7);
}

TYPED_TEST(VertexStorage, DerefDestroysOnlyOnTheLastReference) {
  VertexServer<TypeParam> unreferenced(2, 1, 0, 0);
  // deref on a server with 0 references leaves the count at 0 and doesn't destroy the stack
  // object.
  unreferenced.deref();
  EXPECT_EQ(unreferenced.getRefs(), 0);

  // ASan reports a leak or a double free if the counting is wrong.
  auto* shared = new VertexServer<TypeParam>(2, 1, 0, 0);
  shared->ref();
  shared->ref();
  shared->deref();
  EXPECT_EQ(shared->getRefs(), 1);
  shared->deref();
}

TYPED_TEST(VertexStorage, ClientsShareUntilDetach) {
  // A client built with sizes makes its own server, holds it once, and takes 10 for both capacity
  // and growth.
  VertexClient<TypeParam> first(3, 10, 0, 0);
  EXPECT_EQ(first.getServer()->getRefs(), 1);
  EXPECT_EQ(first.getServer()->getCapacity(), 10);
  EXPECT_EQ(first.getServer()->getGrowth(), 10);
  {
    // A copied client shares the server: writes through one reach the other, and leaving the scope
    // drops the count back to 1.
    VertexClient<TypeParam> copy(first);
    EXPECT_EQ(first.getServer()->getRefs(), 2);
    (*copy.getServer())[0][0] = 4;
    EXPECT_EQ((*first.getServer())[0][0], TypeParam(4));
  }
  EXPECT_EQ(first.getServer()->getRefs(), 1);

  VertexServer<TypeParam>* const own = first.getServer();
  // Held alone, the server survives detach, setServer with the same server, and self-assignment,
  // all without changing its count.
  first.detach();
  EXPECT_EQ(first.getServer(), own);
  first.setServer(*own);
  first = first;
  EXPECT_EQ(own->getRefs(), 1);

  VertexClient<TypeParam> second(first);
  // Detaching a shared client copies the server with the same capacity and content. Each server
  // then has one reference, and later writes stay apart.
  second.detach();
  EXPECT_NE(second.getServer(), own);
  EXPECT_EQ(own->getRefs(), 1);
  EXPECT_EQ(second.getServer()->getRefs(), 1);
  EXPECT_EQ(second.getServer()->getCapacity(), own->getCapacity());
  EXPECT_EQ((*second.getServer())[0][0], TypeParam(4));
  (*second.getServer())[0][0] = 8;
  EXPECT_EQ((*own)[0][0], TypeParam(4));
}

TYPED_TEST(VertexStorage, AssigningFromAClientWithoutServerReleases) {
  VertexClient<TypeParam> client(2, 1, 0, 0);
  const VertexClient<TypeParam> empty;
  // Assigning a serverless client releases the old server and leaves null.
  client = empty;
  EXPECT_EQ(client.getServer(), nullptr);
}

TEST(VertexStoragePrint, ServerAndClient) {
  VertexServer<int> server(2, 0, 0, 0);
  std::ostringstream os;
  server.print("title", os);
  const std::string text = os.str();
  // The address varies from run to run, so only the title and the field name up to "=" are
  // compared (6 + 12 = 18 characters).
  EXPECT_EQ(text.substr(0, text.find("  refs")).substr(0, 18), "title\n  address  =");
  EXPECT_NE(
      text.find("  refs     = 0\n  space    = 2\n  capacity = 0\n  size     = 0\n  growth   = 0\n"),
      std::string::npos);

  const VertexClient<int> client;
  std::ostringstream clientText;
  // A client with no server prints "(nil)" for it.
  client.print("c", clientText);
  EXPECT_EQ(clientText.str(), "c\n Server: (nil)\n");
}

}  // namespace
