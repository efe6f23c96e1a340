// Vertex storage: the vertices of a large stack (20,000 lists of 500 2-D
// int vertices, each on a server of its own) stored in the block store of
// VertexServer<T>, in the slot store it replaced (a heap vector per vertex,
// support/slotvertexserver.h) and, as the floor, in one bare array per
// list; with the heap bytes each holds per vertex. The memory of point
// lists by the way their vertices were written: 4,000 lists of 500 2-D
// float vertices written through vertex references, read from point-list
// bodies, and the floor of their bare coordinates. Then appending n
// vertices one at a time to a point list, whose cost must grow linearly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/vertices.h"
#include "support/heapbytes.h"
#include "support/slotvertexserver.h"

namespace {

constexpr int kLists = 20000;
constexpr int kVertices = 500;

int coordinate(int list, int k) { return (list * 7 + k * 13) % 2048; }

// Times build(), which returns the lists of `vertices` vertices in all, and
// reports the heap bytes they hold per vertex.
template <class Build>
void storeVertices(benchmark::State& state, std::int64_t vertices, Build build) {
  double bytes = 0;
  for (auto _ : state) {
    const double before = heapBytes();
    auto stored = build();
    state.PauseTiming();
    bytes = heapBytes() - before;
    benchmark::DoNotOptimize(stored.data());
    stored.clear();
    state.ResumeTiming();
  }
  state.counters["bytes_per_vertex"] = bytes / static_cast<double>(vertices);
  state.SetItemsProcessed(state.iterations() * vertices);
}

constexpr std::int64_t kStoredVertices = std::int64_t(kLists) * kVertices;

void blockStore(benchmark::State& state) {
  storeVertices(state, kStoredVertices, [] {
    std::vector<Vertices<int>> lists;
    lists.reserve(kLists);
    for (int l = 0; l < kLists; ++l) {
      lists.emplace_back(2, kVertices, 0, 20);
      for (int k = 0; k < kVertices; ++k) {
        int* p = lists.back().coordinates(k);
        p[0] = coordinate(l, k);
        p[1] = coordinate(l, k + 1);
      }
    }
    return lists;
  });
}
BENCHMARK(blockStore)->Unit(benchmark::kMillisecond)->Iterations(3);

// The slot store with the index list a point list keeps beside it.
struct SlotList {
  SlotVertexServer<int> server{2, kVertices, 0, 20};
  std::vector<int> indexes = std::vector<int>(kVertices);
};

void slotStore(benchmark::State& state) {
  storeVertices(state, kStoredVertices, [] {
    std::vector<std::unique_ptr<SlotList>> lists;
    lists.reserve(kLists);
    for (int l = 0; l < kLists; ++l) {
      lists.push_back(std::make_unique<SlotList>());
      for (int k = 0; k < kVertices; ++k) {
        Vector<int>& p = lists.back()->server[k];
        p[0] = coordinate(l, k);
        p[1] = coordinate(l, k + 1);
        lists.back()->indexes[static_cast<std::size_t>(k)] = k;
      }
    }
    return lists;
  });
}
BENCHMARK(slotStore)->Unit(benchmark::kMillisecond)->Iterations(3);

void bareArrays(benchmark::State& state) {
  storeVertices(state, kStoredVertices, [] {
    std::vector<std::vector<int>> lists;
    lists.reserve(kLists);
    for (int l = 0; l < kLists; ++l) {
      lists.emplace_back(2 * kVertices);
      for (int k = 0; k < kVertices; ++k) {
        lists.back()[2 * static_cast<std::size_t>(k)] = coordinate(l, k);
        lists.back()[2 * static_cast<std::size_t>(k) + 1] = coordinate(l, k + 1);
      }
    }
    return lists;
  });
}
BENCHMARK(bareArrays)->Unit(benchmark::kMillisecond)->Iterations(3);

// Drawn and edited lists: 4,000 point lists of 500 2-D float vertices, each
// on a server of its own, every coordinate written through the reference
// to its vertex (the way drawing and editing reach vertices).
constexpr int kFloatLists = 4000;
constexpr int kFloatVertices = 500;

float floatCoordinate(int list, int k) { return static_cast<float>(coordinate(list, k)) / 8; }

constexpr std::int64_t kFloatListVertices = std::int64_t(kFloatLists) * kFloatVertices;

void pointListsWrittenThroughReferences(benchmark::State& state) {
  storeVertices(state, kFloatListVertices, [] {
    std::vector<std::unique_ptr<Vertices<float>>> lists;
    lists.reserve(kFloatLists);
    for (int l = 0; l < kFloatLists; ++l) {
      auto v = std::make_unique<Vertices<float>>(2, kFloatVertices, kFloatVertices, kFloatVertices);
      for (int k = 0; k < kFloatVertices; ++k) {
        (*v)[k][0] = floatCoordinate(l, k);
        (*v)[k][1] = floatCoordinate(l, k + 1);
      }
      lists.push_back(std::move(v));
    }
    return lists;
  });
}
BENCHMARK(pointListsWrittenThroughReferences)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same lists read from their point-list bodies (as a stack file's
// models are), which touch no vertex reference.
void pointListsRead(benchmark::State& state) {
  std::vector<std::string> bodies;
  for (int l = 0; l < kFloatLists; ++l) {
    std::ostringstream body;
    body << "# 6\n# 2\n# " << kFloatVertices << "\n";
    for (int k = 0; k < kFloatVertices; ++k)
      body << floatCoordinate(l, k) << ' ' << floatCoordinate(l, k + 1) << '\n';
    bodies.push_back(body.str());
  }
  storeVertices(state, kFloatListVertices, [&bodies] {
    std::vector<std::unique_ptr<Vertices<float>>> lists;
    lists.reserve(kFloatLists);
    for (const std::string& body : bodies) {
      std::istringstream in(body);
      lists.push_back(std::make_unique<Vertices<float>>());
      lists.back()->read(in);
    }
    return lists;
  });
}
BENCHMARK(pointListsRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the coordinates alone, 8 bytes a vertex.
void pointListsFloor(benchmark::State& state) {
  storeVertices(state, kFloatListVertices, [] {
    std::vector<std::vector<float>> lists;
    lists.reserve(kFloatLists);
    for (int l = 0; l < kFloatLists; ++l) {
      lists.emplace_back(2 * kFloatVertices);
      for (int k = 0; k < kFloatVertices; ++k) {
        lists.back()[2 * static_cast<std::size_t>(k)] = floatCoordinate(l, k);
        lists.back()[2 * static_cast<std::size_t>(k) + 1] = floatCoordinate(l, k + 1);
      }
    }
    return lists;
  });
}
BENCHMARK(pointListsFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

// n vertices appended one by one to a point list on a server of growth
// step 1: linear (the index list doubles, the server adds pages).
void appendOneByOne(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Vector<double> p{1, 2, 3};
  for (auto _ : state) {
    Vertices<double> list(3, 0, 0, 1);
    for (int k = 0; k < n; ++k) list.append(p);
    benchmark::DoNotOptimize(list.getNumVertices());
  }
  state.SetComplexityN(n);
}
BENCHMARK(appendOneByOne)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The same in the form it replaced: the slot store grown by its step of
// 1 (every slot pointer copied each time) and an index list reserved one
// entry larger for each vertex: quadratic.
void appendOneByOneSlots(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Vector<double> p{1, 2, 3};
  for (auto _ : state) {
    SlotVertexServer<double> server(3, 0, 0, 1);
    std::vector<int> indexes;
    for (int k = 0; k < n; ++k) {
      indexes.reserve(indexes.size() + 1);
      server.setSize(k + 1);
      server[k] = p;
      indexes.push_back(k);
    }
    benchmark::DoNotOptimize(indexes.data());
  }
  state.SetComplexityN(n);
}
BENCHMARK(appendOneByOneSlots)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);

}  // namespace
