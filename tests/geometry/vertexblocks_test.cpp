// The block store of VertexServer<T> against the slot store it replaced
// (support/slotvertexserver.h): the same steps give the same capacity, size
// and coordinates in every slot; vertices keep their addresses; vertices of
// another size; vectors made only when asked for.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "foundation/usageerror.h"
#include "geometry/curve.h"
#include "geometry/vertexserver.h"
#include "geometry/vertices.h"
#include "support/slotvertexserver.h"
#include "support/typelists.h"
#include "support/vectorelements.h"

namespace {

template <class T>
class VertexBlocks : public ::testing::Test {};
TYPED_TEST_SUITE(VertexBlocks, RepresentativeShapeTypes);

constexpr unsigned kBlocksSeed = 20261214;

// Every slot, live or not, holds the same coordinates in both stores.
template <class T>
void expectSameSlots(const VertexServer<T>& blocks, const SlotVertexServer<T>& slots) {
  ASSERT_EQ(blocks.getCapacity(), slots.getCapacity());
  ASSERT_EQ(blocks.getSize(), slots.getSize());
  ASSERT_EQ(blocks.getGrowth(), slots.getGrowth());
  for (int i = 0; i < slots.getCapacity(); ++i) {
    ASSERT_EQ(blocks[i].getSize(), slots[i].getSize()) << "slot " << i;
    for (int c = 0; c < slots[i].getSize(); ++c)
      ASSERT_EQ(blocks[i][c], slots[i][c]) << "slot " << i << " coordinate " << c;
  }
}

TYPED_TEST(VertexBlocks, RandomStepsMatchTheSlotStore) {
  using T = TypeParam;
  SCOPED_TRACE(testing::Message() << "seed " << kBlocksSeed);
  std::mt19937 random(kBlocksSeed);
  const auto uniform = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int run = 0; run < 20; ++run) {
    const int space = uniform(0, 3);
    const int size = uniform(0, 40);
    const int capacity = uniform(0, 60);
    const int growth = uniform(0, 70);
    VertexServer<T> blocks(space, size, capacity, growth);
    SlotVertexServer<T> slots(space, size, capacity, growth);
    for (int step = 0; step < 60; ++step) {
      const int what = uniform(0, 6);
      if (what == 0) {
        const int n = uniform(0, 300);
        blocks.setSize(n);
        slots.setSize(n);
      } else if (what == 1) {
        const int n = uniform(0, 300);
        blocks.setCapacity(n);
        slots.setCapacity(n);
      } else if (what == 2 && slots.getCapacity() > 0 && space > 0) {
        // Slots above the size too: they keep their coordinates.
        const int i = uniform(0, slots.getCapacity() - 1);
        const int c = uniform(0, space - 1);
        const T value = static_cast<T>(uniform(-1000, 1000));
        blocks[i][c] = value;
        slots[i][c] = value;
      } else if (what == 3) {
        VertexServer<T> other(space, uniform(0, 50), 0, 0);
        SlotVertexServer<T> otherSlots(space, other.getSize(), 0, 0);
        for (int i = 0; i < other.getSize() && space > 0; ++i) {
          other.coordinates(i)[0] = static_cast<T>(i + 1);
          otherSlots[i][0] = static_cast<T>(i + 1);
        }
        blocks.append(other);
        slots.append(otherSlots);
      } else if (what == 4) {
        const VertexServer<T> copy(blocks);
        const SlotVertexServer<T> copySlots(slots);
        expectSameSlots(copy, copySlots);
      } else if (what == 5) {
        const int g = uniform(-2, 40);
        blocks.setGrowth(g);
        slots.setGrowth(g);
      } else if (what == 6 && uniform(0, 9) == 0) {
        blocks.clear();
        slots.clear();
      }
      expectSameSlots(blocks, slots);
    }
  }
}

TYPED_TEST(VertexBlocks, VerticesKeepTheirAddressesAndCoordinates) {
  using T = TypeParam;
  VertexServer<T> server(3, 5, 5, 1);
  std::vector<Vector<T>*> vertices;
  std::vector<const T*> rows;
  for (int n = 5; n < 5000; n += 7) {
    server.setSize(n);
    const int i = n - 1;
    server[i][0] = static_cast<T>(i);
    vertices.push_back(&server[i]);
    rows.push_back(server.coordinates(i));
  }
  server.setCapacity(3000);
  for (std::size_t k = 0; k < vertices.size(); ++k) {
    const int i = 5 + 7 * static_cast<int>(k) - 1;
    if (i >= 3000) break;
    EXPECT_EQ(&server[i], vertices[k]);
    EXPECT_EQ(server[i].data(), rows[k]);
    EXPECT_EQ(server[i][0], static_cast<T>(i));
  }
}

TYPED_TEST(VertexBlocks, AVertexOfAnotherSizeIsKeptWithItsSize) {
  using T = TypeParam;
  Vertices<T> list(2, 2, 0, 0);
  list.append(Vector<T>{1, 2, 3});
  EXPECT_FALSE(list.getServer()->isUniform());
  ASSERT_EQ(list[2].getSize(), 3);
  EXPECT_EQ(list.coordinates(2)[2], T(3));

  // Copies and appends adopt it, as vector assignment does.
  VertexServer<T> copy(*list.getServer());
  EXPECT_EQ(copy[2].getSize(), 3);
  VertexServer<T> target(2, 1, 0, 0);
  target.append(*list.getServer());
  EXPECT_EQ(target[3].getSize(), 3);
  EXPECT_EQ(target[3][1], T(2));

  // Set back to the server's space, the store is uniform again.
  list.getServer()->setVertex(2, Vector<T>{4, 5});
  EXPECT_TRUE(list.getServer()->isUniform());
  EXPECT_EQ(list[2].getSize(), 2);
  EXPECT_EQ(list[2][1], T(5));

  // A vertex of the server's space lies in the blocks: its size is fixed.
  EXPECT_THROW(list[0].setSize(5), UsageError);
}

// A reference to a vertex of another size follows its slot through every
// later setting: the vector is assigned in place, never freed, also when
// the slot goes back to the server's space and out of it again.
TYPED_TEST(VertexBlocks, AReferenceToAVertexOfAnotherSizeLivesWithItsSlot) {
  using T = TypeParam;
  VertexServer<T> server(2, 3, 0, 0);
  server.setVertex(1, Vector<T>{1, 2, 3});
  const Vector<T>& held = server[1];
  server.setVertex(1, Vector<T>{4, 5, 6, 7});
  EXPECT_EQ(&server[1], &held);
  EXPECT_EQ(elements(held), (std::vector<T>{4, 5, 6, 7}));
  // Back in the server's space: the store is uniform again, and the
  // reference still reads the values it was set to.
  server.setVertex(1, Vector<T>{8, 9});
  EXPECT_TRUE(server.isUniform());
  EXPECT_EQ(elements(server[1]), (std::vector<T>{8, 9}));
  EXPECT_EQ(elements(held), (std::vector<T>{8, 9}));
  // Out of it again: the same vector comes back.
  server.setVertex(1, Vector<T>{1});
  EXPECT_EQ(&server[1], &held);
  EXPECT_EQ(elements(held), (std::vector<T>{1}));
  // Setting a vertex from itself, and from another server, keep it too.
  server.setVertex(1, server, 1);
  VertexServer<T> other(3, 1, 0, 0);
  server.setVertex(1, other, 0);
  EXPECT_EQ(&server[1], &held);
  EXPECT_EQ(elements(held), (std::vector<T>{0, 0, 0}));
  // Slots destroyed and made again start afresh.
  server.setCapacity(1);
  server.setSize(3);
  EXPECT_TRUE(server.isUniform());
  EXPECT_EQ(elements(server[1]), (std::vector<T>{0, 0}));
}

// The same through a curve: a target of another space takes the source's
// vertex size, and a reference to one of its vertices held across a second
// resampling reads the new coordinates.
TEST(VertexBlocksResampling, AReferenceHeldAcrossResamplingsStaysValid) {
  Curve<double> first(2, 3, 0, 0, true);
  Curve<double> second(2, 3, 0, 0, true);
  for (int k = 0; k < 3; ++k) {
    first[k][0] = k;
    second[k][1] = 2 * k;
  }
  Curve<double> target(3, 5, 0, 0, true);
  first.resample(target);
  const Vector<double>& middle = target[2];
  EXPECT_EQ(elements(middle), (std::vector<double>{1, 0}));
  second.resample(target);
  EXPECT_EQ(&target[2], &middle);
  EXPECT_EQ(elements(middle), (std::vector<double>{0, 2}));
}

TYPED_TEST(VertexBlocks, VectorsAreMadeOnceEvenFromSeveralReadingThreads) {
  using T = TypeParam;
  const VertexServer<T> server(2, 3000, 0, 0);
  std::vector<const Vector<T>*> seen[4];
  std::vector<std::thread> threads;
  for (auto& addresses : seen)
    threads.emplace_back([&server, &addresses] {
      for (int i = 0; i < server.getSize(); ++i) addresses.push_back(&server[i]);
    });
  for (std::thread& thread : threads) thread.join();
  for (const auto& addresses : seen) EXPECT_EQ(addresses, seen[0]);
}

}  // namespace
