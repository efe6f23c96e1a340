// The "Models" sheet of the analysis window for 30 contour models over 200
// sections (one circle of 64 vertices per model and section), beside the
// floor of the 30 ModelMorphometry runs alone.
#include <benchmark/benchmark.h>

#include "app/core/vdxstack.h"
#include "app/models/vdxmodelanalysiswidget.h"
#include "stack/modelmorphometry.h"
#include "support/stackfixtures.h"

namespace {

constexpr int kModels = 30;
constexpr int kSections = 200;

// Sections 1 unit apart on 512 x 512 images; model m's circle on section s
// has radius 20 + m / 2 + (s mod 7) about a centre that drifts with s.
struct SheetStack {
  SheetStack() {
    const SizedImageSource source(512, 512);
    stack.setDefaultSliceSpacing(1.0f);
    for (int s = 0; s < kSections; ++s)
      appendSlice(stack, &source).setName("s" + std::to_string(s));
    for (int m = 0; m < kModels; ++m) {
      Model& model = appendModel(stack, MPrimitive::Polygon, "model" + std::to_string(m));
      for (int s = 0; s < kSections; ++s)
        addItem(model, *stack.getSlice(s),
                circlePixels(64, 20.0 + m / 2.0 + s % 7, 100.0 + 10 * (m % 30) + s % 5, 256.0));
    }
    stack.updateReconstruction();
  }
  VDXStack stack;
};

void ModelSheetSetStack(benchmark::State& state) {
  const SheetStack data;
  VDXModelAnalysisWidget sheet(nullptr);
  sheet.show();
  for (auto _ : state) sheet.setStack(data.stack);
}
BENCHMARK(ModelSheetSetStack)->Unit(benchmark::kMillisecond);

// The floor: the measures alone.
void ModelSheetMorphometryAlone(benchmark::State& state) {
  const SheetStack data;
  for (auto _ : state)
    for (int m = 0; m < kModels; ++m) {
      ModelMorphometry morphometry;
      morphometry.setModel(*data.stack.getModel(m));
      morphometry.run();
      benchmark::DoNotOptimize(morphometry.getVolume());
    }
}
BENCHMARK(ModelSheetMorphometryAlone)->Unit(benchmark::kMillisecond);

}  // namespace
