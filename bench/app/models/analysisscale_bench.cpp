// The analysis window ("Analyze" > "Run") on stacks of 10,000, 30,000 and
// 100,000 empty models (bare MODEL "m%06d" statements) over three
// sections: the window opened (its three sheets filled, then laid out and
// painted by the event loop), each sheet filled on its own, and, while the
// window shows the stack, a model added, renamed and deleted and a thousand
// models added together; beside the reference, the library's read of the
// stack's description file. Linear growth keeps items_per_second (models
// per second) the same at every size; a change of one model costs no more
// than a layout of the list.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPointer>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/vdxeventserver.h"
#include "app/core/vdxmodelevent.h"
#include "app/core/vdxstack.h"
#include "app/models/vdxanalysiswindow.h"
#include "app/models/vdxmodelanalysiswidget.h"
#include "app/models/vdxmodelitemanalysiswidget.h"
#include "app/models/vdxsliceanalysistable.h"
#include "stack/stackreader.h"
#include "stack/stackwriter.h"
#include "support/benchmarksetup.h"
#include "support/scratchfolder.h"
#include "support/stackfile.h"

namespace {

constexpr int kSections = 3;
// Models added at once to a stack on show.
constexpr int kTogether = 1000;

const ScratchFolder& folder() {
  static const ScratchFolder made;
  return made;
}

std::string modelName(int k) {
  char name[16];
  std::snprintf(name, sizeof name, "m%06d", k);
  return name;
}

// The description file of three 64 x 64 sections and n models without
// items or properties, written once per size.
std::string modelStackFile(int n) {
  const std::string file = folder() / ("models" + std::to_string(n) + ".sdf");
  if (std::filesystem::exists(file)) return file;
  Stack stack;
  appendImageSections(stack, folder() / "section.tif", kSections);
  for (int k = 0; k < n; ++k) {
    auto model = std::make_unique<Model>();
    model->setName(modelName(k));
    stack.addModel(std::move(model));
  }
  StackWriter().write(stack, file);
  return file;
}

// That stack as the program reads it.
struct ModelStack {
  explicit ModelStack(int n) {
    if (!StackReader().read(stack, modelStackFile(n)) || stack.getNumModels() != n)
      failSetUp("the stack of " + std::to_string(n) + " models did not read back");
  }
  VDXStack stack;
};

// The event loop lays out and paints what was shown, and deletes what
// closed.
void settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AnalysisStackReadReference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string file = modelStackFile(n);
  for (auto _ : state) {
    auto stack = std::make_unique<Stack>();
    if (!StackReader().read(*stack, file) || stack->getNumModels() != n) {
      state.SkipWithError("read failed");
      break;
    }
    state.PauseTiming();
    stack.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// "Run": the window on the stack, until laid out and painted.
void AnalysisWindowOpen(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto data = setUpFixture<ModelStack>(state, n);
  if (!data) return;
  for (auto _ : state) {
    QPointer<VDXAnalysisWindow> window = VDXAnalysisWindow::open(data->stack);
    settle();
    state.PauseTiming();
    if (window) window->close();
    settle();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// One sheet shown, filled from the stack again and again.
template <class Sheet>
void fillSheet(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto data = setUpFixture<ModelStack>(state, n);
  if (!data) return;
  Sheet sheet(nullptr);
  sheet.show();
  settle();
  for (auto _ : state) {
    sheet.setStack(data->stack);
    settle();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void AnalysisItemsSheet(benchmark::State& state) { fillSheet<VDXModelItemAnalysisWidget>(state); }
void AnalysisSlicesSheet(benchmark::State& state) { fillSheet<VDXSliceAnalysisTable>(state); }
void AnalysisModelsSheet(benchmark::State& state) { fillSheet<VDXModelAnalysisWidget>(state); }

// The stack of a window that shows it, changed as the model dialog does:
// each change is told on the bus, and the window's list follows.
struct ShownModelStack : ModelStack {
  explicit ShownModelStack(int n) : ModelStack(n), window(VDXAnalysisWindow::open(stack)) {
    settle();
  }
  ~ShownModelStack() {
    if (window) window->close();
    settle();
  }
  ShownModelStack(const ShownModelStack&) = delete;
  ShownModelStack& operator=(const ShownModelStack&) = delete;

  Model& add(const std::string& name) {
    auto model = std::make_unique<Model>();
    model->setName(name);
    Model& added = stack.addModel(std::move(model));
    VDXModelCreateEvent event(added);
    VDXEventServer::notifyEvent(event);
    return added;
  }
  void rename(Model& model, const std::string& name) {
    model.setName(name);
    VDXModelPropertiesEvent event(model);
    VDXEventServer::notifyEvent(event);
  }

  QPointer<VDXAnalysisWindow> window;
};

void AnalysisModelAdded(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto data = setUpFixture<ShownModelStack>(state, n);
  if (!data) return;
  for (auto _ : state) {
    Model& added = data->add("added");
    settle();
    state.PauseTiming();
    data->stack.discardModel(added);
    settle();
    state.ResumeTiming();
  }
}

// Spot extraction adds a model per spot, each told on the bus, and the
// event loop runs once they are all added.
void AnalysisModelsAddedTogether(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto data = setUpFixture<ShownModelStack>(state, n);
  if (!data) return;
  std::vector<Model*> added;
  for (auto _ : state) {
    for (int k = 0; k < kTogether; ++k) added.push_back(&data->add("spot" + std::to_string(k)));
    settle();
    state.PauseTiming();
    for (Model* const model : added) data->stack.discardModel(*model);
    added.clear();
    settle();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTogether);
}

void AnalysisModelRenamed(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto data = setUpFixture<ShownModelStack>(state, n);
  if (!data) return;
  Model& renamed = *data->stack.getModel(n / 2);
  int k = 0;
  for (auto _ : state) {
    data->rename(renamed, "renamed" + std::to_string(k++ % 2));
    settle();
  }
}

void AnalysisModelDeleted(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto data = setUpFixture<ShownModelStack>(state, n);
  if (!data) return;
  for (auto _ : state) {
    state.PauseTiming();
    Model& doomed = data->add("doomed");
    settle();
    state.ResumeTiming();
    data->stack.discardModel(doomed);
    settle();
  }
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10000)->Arg(30000)->Arg(100000)->ArgName("models")->Unit(benchmark::kMillisecond);
}
BENCHMARK(AnalysisStackReadReference)->Apply(sizes);
BENCHMARK(AnalysisWindowOpen)->Apply(sizes);
BENCHMARK(AnalysisItemsSheet)->Apply(sizes);
BENCHMARK(AnalysisSlicesSheet)->Apply(sizes);
BENCHMARK(AnalysisModelsSheet)->Apply(sizes);
BENCHMARK(AnalysisModelAdded)->Apply(sizes);
BENCHMARK(AnalysisModelsAddedTogether)->Apply(sizes);
BENCHMARK(AnalysisModelRenamed)->Apply(sizes);
BENCHMARK(AnalysisModelDeleted)->Apply(sizes);

}  // namespace
