// The slice editor's context menu on stacks of 1,000, 10,000 and 100,000
// models (named "m000000", "m000001", ..., all of them closed contours):
// - the right-click alone: the menu handed to the prompter and dismissed
//   at once;
// - the right-click, then "Draw" and "Manual" popped up on the screen and,
//   while the last entry of the menu shown last opens a submenu, that
//   submenu too, down to the entry of the last model: what a user goes
//   through to reach any model;
// - the same after a model was renamed, so that the list the editor shows
//   has changed since it was last shown.
// Each figure is from the event to the last menu painted on the X server.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/core/vdximageserver.h"
#include "app/core/vdxmetatypes.h"
#include "app/core/vdxprompter.h"
#include "app/views/vdxsliceeditwidget.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "app/views/vdxsliceeditwidgetstatusbar.h"
#include "support/benchmarksetup.h"
#include "support/stackfixtures.h"

namespace {

std::string modelName(int k) {
  char name[16];
  std::snprintf(name, sizeof name, "m%06d", k);
  return name;
}

// A stack of one section and `models` closed-contour models.
struct ModelStack {
  Stack stack;
  StackSlice* slice;

  explicit ModelStack(int models) {
    const SizedImageSource source(512, 512);
    slice = &appendSlice(stack, &source);
    for (int k = 0; k < models; ++k) appendModel(stack, MPrimitive::Polygon, modelName(k));
  }
};

// The submenu of a menu's entry with this text, or null.
QMenu* submenu(const QMenu* menu, const QString& text) {
  if (menu != nullptr)
    for (QAction* const action : menu->actions())
      if (action->text() == text) return action->menu();
  return nullptr;
}

// Answers the context menu: dismissed at once, or after "Draw", "Manual"
// and the submenus down to the last model were shown and painted.
class MenuWalker : public VDXPrompter {
 public:
  bool showManual = false;
  bool allShown = true;  // whether the X server showed every menu popped up
  QString reached;       // the text of the last entry of the menu shown last

  QAction* exec(QMenu& menu, const QPoint& at) override {
    if (!showManual) return nullptr;
    std::vector<QMenu*> open;
    const auto popUp = [&](QMenu* shown) {
      if (shown == nullptr) return;
      shown->popup(at + QPoint(150 * static_cast<int>(open.size()), 0));
      open.push_back(shown);
    };
    popUp(submenu(&menu, QStringLiteral("Draw")));
    popUp(submenu(open.empty() ? nullptr : open.back(), QStringLiteral("Manual")));
    // Down the last entry while it opens a submenu.
    while (open.size() >= 2 && !open.back()->actions().isEmpty() &&
           open.back()->actions().last()->menu() != nullptr)
      popUp(open.back()->actions().last()->menu());
    allShown = std::all_of(open.begin(), open.end(),
                           [](QMenu* shown) { return QTest::qWaitForWindowExposed(shown); });
    QCoreApplication::processEvents();
    reached = open.size() >= 2 && !open.back()->actions().isEmpty()
                  ? open.back()->actions().last()->text()
                  : QString();
    for (auto it = open.rbegin(); it != open.rend(); ++it) (*it)->hide();
    return nullptr;
  }
};

// The editor showing the section, without tools.
struct Editor {
  VDXImageServer server;
  VDXSliceEditWidgetStatusBar statusBar{nullptr};
  VDXSliceEditWidget widget{nullptr};
  MenuWalker walker;
  VDXPrompterScope scope{walker};

  explicit Editor(StackSlice& slice) {
    registerVeldraMetaTypes();
    widget.setStatusBar(statusBar);
    widget.initialize();
    widget.setImageServer(server);
    widget.setSlice(slice);
    widget.resize(400, 400);
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget)) failSetUp("the section editor was never shown");
  }
  VDXSliceEditWidgetCanvas& canvas() { return widget.getMediator().getCanvas(); }
  void rightClick() {
    const QPoint at = canvas().rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas().mapToGlobal(at));
    QCoreApplication::sendEvent(&canvas(), &event);
  }
};

// 1,000, 10,000 and 100,000 models, in milliseconds of real time.
void modelCounts(benchmark::internal::Benchmark* b) {
  b->ArgName("models")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
  b->UseRealTime();
}

void RightClick(benchmark::State& state) {
  ModelStack models(static_cast<int>(state.range(0)));
  const auto editor = setUpFixture<Editor>(state, *models.slice);
  if (!editor) return;
  for (auto _ : state) editor->rightClick();
}
BENCHMARK(RightClick)->Apply(modelCounts);

void RightClickAndDrawManual(benchmark::State& state, bool renameFirst) {
  const int count = static_cast<int>(state.range(0));
  ModelStack models(count);
  const auto editor = setUpFixture<Editor>(state, *models.slice);
  if (!editor) return;
  editor->walker.showManual = true;
  int renamed = 0;
  for (auto _ : state) {
    if (renameFirst) {
      state.PauseTiming();
      models.stack.getModel(0)->setName(modelName(0) + "r" + std::to_string(++renamed));
      state.ResumeTiming();
    }
    editor->rightClick();
    if (!editor->walker.allShown) {
      state.SkipWithError("a menu was never shown");
      return;
    }
  }
  if (editor->walker.reached != QString::fromStdString(modelName(count - 1)))
    state.SkipWithError("the last model was not reached");
}
BENCHMARK_CAPTURE(RightClickAndDrawManual, unchanged, false)->Apply(modelCounts);
BENCHMARK_CAPTURE(RightClickAndDrawManual, renamedModel, true)->Apply(modelCounts);

}  // namespace
