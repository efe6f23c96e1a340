// The section list of 2,000 sections, all following the default spacing or
// every 10th at an absolute depth, against the floor of a plain list
// filled with as many rows of text, icon and pointer.
#include <benchmark/benchmark.h>

#include <QIcon>
#include <QListWidget>
#include <QPixmap>

#include "app/core/vdxmetatypes.h"
#include "app/core/vdxstack.h"
#include "app/views/vdxslicelistwidget.h"
#include "support/stackfixtures.h"

namespace {

constexpr int kSections = 2000;

// 2,000 sections 2 units apart; with `everyTenthAbsolute`, sections 0, 10,
// 20, ... stand at their own absolute depths, the others follow.
std::unique_ptr<VDXStack> deepStack(bool everyTenthAbsolute) {
  auto stack = std::make_unique<VDXStack>();
  stack->setDefaultSliceSpacing(2.0f);
  const SizedImageSource source(1024, 768);
  for (int i = 0; i < kSections; ++i) {
    StackSlice& section = appendSlice(*stack, &source);
    section.setName("section" + std::to_string(i));
    if (everyTenthAbsolute && i % 10 == 0) section.setAbsolutePosition(2.0f * i + 0.5f);
  }
  return stack;
}

void SliceListSetStack(benchmark::State& state) {
  const std::unique_ptr<VDXStack> stack = deepStack(state.range(0) == 1);
  VDXSliceListWidget list(nullptr);
  list.show();
  for (auto _ : state) list.setStack(*stack);
}
BENCHMARK(SliceListSetStack)->Arg(0)->Arg(1)->ArgName("everyTenthAbsolute")
    ->Unit(benchmark::kMillisecond);

// The floor: the rows alone, one shared icon, no depth.
void SliceListFloor(benchmark::State& state) {
  const std::unique_ptr<VDXStack> stack = deepStack(false);
  QListWidget list;
  list.show();
  QPixmap square(8, 8);
  square.fill(Qt::white);
  const QIcon icon(square);
  for (auto _ : state) {
    list.clear();
    for (int i = kSections - 1; i >= 0; --i) {
      StackSlice* section = stack->getSlice(i);
      auto* item = new QListWidgetItem(QString::fromStdString("- " + section->getName()), &list);
      item->setIcon(icon);
      item->setData(Qt::UserRole, QVariant::fromValue(section));
    }
  }
}
BENCHMARK(SliceListFloor)->Unit(benchmark::kMillisecond);

}  // namespace
