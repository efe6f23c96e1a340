// "Points not included in the reference" of the model filter: 200,000
// points in 100 point items against 500 reference contours of 200
// vertices, all on one section, recorded as one undo step; beside the
// floor of the same inside tests alone (bounding box, then
// Curve<int>::contains), with no action, event or undo record.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "app/core/vdxeventbatchguard.h"
#include "app/core/vdxstack.h"
#include "app/core/vdxstepguard.h"
#include "app/models/vdxmodelfilterdialogmediator.h"
#include "geometry/boundingbox.h"
#include "geometry/curve.h"
#include "stack/modelitem.h"
#include "support/randompoints.h"
#include "support/stackfixtures.h"

namespace {

constexpr unsigned int kSeed = 27;
constexpr int kItems = 100;
constexpr int kPointsPerItem = 2000;

// One 4000 x 4000 section; "ref": circles of radius 60 about the centres
// (80 + 160 i, 100 + 200 j), 25 x 20 of them; "cells": the random points.
struct FilterStack {
  FilterStack() {
    const SizedImageSource source(4000, 4000);
    StackSlice& slice = appendSlice(stack, &source);
    reference = &appendModel(stack, MPrimitive::Polygon, "ref");
    for (int i = 0; i < 25; ++i)
      for (int j = 0; j < 20; ++j)
        addItem(*reference, slice, circlePixels(200, 60.0, 80.0 + 160.0 * i, 100.0 + 200.0 * j));
    cells = &appendModel(stack, MPrimitive::Polypoint, "cells");
    std::mt19937 engine(kSeed);
    for (int k = 0; k < kItems; ++k)
      addItem(*cells, slice,
              randomPointList<int>(engine, kPointsPerItem, 2, 0, 3999, Coordinates::Whole));
  }

  VDXStack stack;
  Model* reference = nullptr;
  Model* cells = nullptr;
};

void FilterPointsNotIncluded(benchmark::State& state) {
  FilterStack data;
  VDXActionHistory& history = *data.stack.history();
  for (auto _ : state) {
    VDXStepGuard step(history);
    VDXEventBatchGuard batch;
    VDXModelFilterDialogMediator::removeNotIncludedPoints(data.stack, *data.reference,
                                                          {data.cells});
    batch.close();
    step.close();
    state.PauseTiming();
    history.undo();
    history.clear();
    state.ResumeTiming();
  }
  state.SetLabel("seed " + std::to_string(kSeed));
}
BENCHMARK(FilterPointsNotIncluded)->Unit(benchmark::kMillisecond);

// The floor: the same points tested against the same contours, box first.
void FilterInsideTestsAlone(benchmark::State& state) {
  FilterStack data;
  std::vector<std::pair<BoundingBox<int>, Curve<int>>> contours;
  for (int k = 0; k < data.reference->getNumItems(); ++k) {
    const Vertices<int>& v = data.reference->getItem(k)->getVertices();
    contours.emplace_back(v.boundingBox(), Curve<int>(v, false));
  }
  for (auto _ : state) {
    int outside = 0;
    for (int k = 0; k < data.cells->getNumItems(); ++k) {
      const Vertices<int>& points = data.cells->getItem(k)->getVertices();
      for (int p = 0; p < points.getNumVertices(); ++p) {
        bool inside = false;
        for (const auto& [box, curve] : contours)
          if (box.contains(points[p]) && curve.contains(points[p], 0, 1)) {
            inside = true;
            break;
          }
        outside += inside ? 0 : 1;
      }
    }
    benchmark::DoNotOptimize(outside);
  }
  state.SetLabel("seed " + std::to_string(kSeed));
}
BENCHMARK(FilterInsideTestsAlone)->Unit(benchmark::kMillisecond);

}  // namespace
