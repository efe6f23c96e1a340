// The normalisation from its window beside the engine called directly on
// the same ten specimens of five structures resampled to 60 x 64 (aim:
// the window within 1.1 times the engine), and the resampling search of
// the configuration dialog over ten stacks of 40 contours of 200 vertices.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/fusion/vdxfusion.h"
#include "app/fusion/vdxfusionstacksnapshot.h"
#include "app/fusion/vdxfusionwindow.h"
#include "app/fusion/vdxresamplingsearch.h"
#include "geometry/curvestack.h"
#include "stack/stackreconstruction.h"
#include "support/fusiondriving.h"
#include "support/movedspecimens.h"
#include "support/openstacks.h"
#include "support/scriptedprompter.h"

namespace {

constexpr int kSpecimens = 10;

// Ten specimens of `structures` structures of `contours` contours of
// `vertices` vertices, open on the server, moved apart.
std::vector<VDXStack*> openBenchSpecimens(int structures, int contours, int vertices) {
  std::vector<VDXStack*> stacks;
  for (int k = 0; k < kSpecimens; ++k) {
    const SpecimenMotion motion{7.0 * k, 1.5 * k, -1.0 * k, k % 3, 0.08 + 0.005 * k};
    stacks.push_back(&OpenStacksScope::server().addStack(
        makeSpecimenStack("b" + std::to_string(k), motion, structures, contours, vertices)));
  }
  return stacks;
}

QStringList namesOf(const std::vector<VDXStack*>& stacks) {
  QStringList names;
  for (const VDXStack* const stack : stacks) names.append(QString::fromStdString(stack->getName()));
  return names;
}

// What the window's dialog answer configures: every structure at its
// largest counts, the first a reference, alignment on.
VDXFusionConfig<float> benchConfig(const std::vector<VDXStack*>& stacks, int structures) {
  VDXFusionConfig<float> config;
  config.setName("bench");
  config.setStacks(stacks);
  std::vector<VDXFusionSurfaceStructure<float>> list;
  for (int m = 0; m < structures; ++m) {
    VDXFusionSurfaceStructure<float> s;
    s.setName("s" + std::to_string(m));
    s.setReference(m == 0);
    s.setResamplingHeight(60);
    s.setResamplingWidth(64);
    list.push_back(s);
  }
  config.setStructures(list);
  VDXFusionStrategy strategy;
  strategy.setAlignment(true);
  config.setStrategy(strategy);
  return config;
}

void FusionFromTheWindow(benchmark::State& state) {
  OpenStacksScope scope;
  const std::vector<VDXStack*> stacks = openBenchSpecimens(5, 60, 64);
  ScriptedPrompter prompter;
  VDXFusionWindow window;
  window.show();
  for (auto _ : state) {
    prompter.dialogs.push_back(normalizationAnswer(namesOf(stacks)));
    window.mediator().fusionAction().trigger();
    if (!waitForFusionResults(window.mediator())) {
      state.SkipWithError("no results");
      break;
    }
  }
  state.counters["shapes"] = static_cast<double>(window.mediator().getPainters().size());
}
BENCHMARK(FusionFromTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The reference: the engine's snapshot and run on this thread.
void FusionEngineAlone(benchmark::State& state) {
  OpenStacksScope scope;
  const std::vector<VDXStack*> stacks = openBenchSpecimens(5, 60, 64);
  const VDXFusionConfig<float> config = benchConfig(stacks, 5);
  for (auto _ : state) {
    VDXFusion engine;
    engine.setConfig(config);
    engine.run();
    benchmark::DoNotOptimize(engine.getMeanShapeSet());
  }
}
BENCHMARK(FusionEngineAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void StructureSearch(benchmark::State& state) {
  OpenStacksScope scope;
  const std::vector<VDXStack*> stacks = openBenchSpecimens(1, 40, 200);
  for (auto _ : state) {
    std::vector<std::unique_ptr<CurveStack<float>>> instances;
    for (VDXStack* const stack : stacks) {
      const StackReconstruction<float> maps(*stack);
      std::unique_ptr<VertexStack<float>> shape =
          VDXFusionStackSnapshot::reconstruct(maps, *stack->getModel(0));
      instances.emplace_back(dynamic_cast<CurveStack<float>*>(shape.release()));
    }
    const VDXResamplingSearch search(std::move(instances));
    benchmark::DoNotOptimize(search.search(0.05f));
  }
}
BENCHMARK(StructureSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
