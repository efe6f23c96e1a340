// The snake tool of the software-painted editor.
#include "app/tools/vdxslicecanvassnakedelegate.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <exception>

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxitemcreationaction.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxstepguard.h"
#include "app/tools/vdxsnakesupport.h"
#include "app/views/vdxsliceeditcanvas.h"
#include "app/widgets/vdxsnakeconfig.h"
#include "app/widgets/vdxwaitcursor.h"
#include "foundation/exception.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

namespace {

// These are the driver's step caps: the single-section run uses the first, and each section of the
// stack run uses the second.
constexpr int kLegacySliceSteps = 2000;
constexpr int kLegacyStackSteps = 1000;

}  // namespace

// The canvas monitors this tool and the tool monitors the driver, so driver notices reach
// subjectProgressed here and are relayed on to the canvas. Unlike the other tools, the canvas is
// locked only once a run begins.
VDXSliceCanvasSnakeDelegate::VDXSliceCanvasSnakeDelegate(VDXSliceEditCanvas& canvas,
                                                         ModelItem& item)
    : VDXSliceCanvasDelegate(canvas), item_(item), config_(std::make_unique<VDXSnakeConfig>()) {
  hold(item);
  addMonitor(canvas);
  driver_.addMonitor(*this);
}

// The tool leaves the driver first so that no notice arrives during teardown. An exception from
// notifyFinished is swallowed because one leaving a destructor would call std::terminate.
VDXSliceCanvasSnakeDelegate::~VDXSliceCanvasSnakeDelegate() {
  driver_.removeMonitor(*this);
  getCanvas().setLocked(false);
  try {
    notifyFinished("");
  } catch (...) {
    // A monitor's error while the tool goes: nothing is left to report to.
  }
  removeMonitor(getCanvas());
}

void VDXSliceCanvasSnakeDelegate::start() { run(); }

// done runs on every path, including a rejected dialog. On an exception it runs before the
// rethrow, so the tool still ends.
void VDXSliceCanvasSnakeDelegate::run() {
  try {
    if (initSnakeConfig()) {
      if (config_->getRunOverStack())
        runOverStack();
      else
        runOverSlice();
    }
  } catch (...) {
    done();
    throw;
  }
  done();
}

// The item's model is read before the dialog. The abandoned_ check after the dialog keeps a model
// deleted meanwhile from being written to.
bool VDXSliceCanvasSnakeDelegate::initSnakeConfig() {
  if (!detail::askSnakeConfig(*item_.getModel(), *config_, {1.0f, 1.0f, 3.0f})) return false;
  // Deleted while the dialog was open, the item is gone with its model.
  if (abandoned_) return false;
  item_.getModel()->setSnakeConfig(*config_);
  return true;
}

// The base relays every notice, but only steps 5, 10, 15 and so on repaint and process events;
// step 0 and steps like 4 or 7 do not. Processing events is what lets Escape and abandon reach the
// tool during a run.
void VDXSliceCanvasSnakeDelegate::subjectProgressed(unsigned int step, unsigned int total) {
  ProgressProxy::subjectProgressed(step, total);
  if (step == 0 || step % 5 != 0) return;
  getCanvas().update();
  QCoreApplication::processEvents();
}

// Every key is consumed while the tool lives. Escape only flags the driver as cancelled; the run
// checks that flag and stops.
void VDXSliceCanvasSnakeDelegate::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) driver_.cancel();
  event->accept();
}

// The flag stops initSnakeConfig from storing settings after its dialog, and the cancel stops a
// run under way just as Escape does.
void VDXSliceCanvasSnakeDelegate::abandon() {
  abandoned_ = true;
  driver_.cancel();
}

// Painting happens only during a single-section run that has not been cancelled. The live curve is
// scaled back to full size keeping every vertex (step 1), while the stored contour keeps every
// second one.
void VDXSliceCanvasSnakeDelegate::canvasPaintEvent() {
  if (!running_ || driver_.isCanceled() || config_->getRunOverStack()) return;
  ModelItem shown;
  shown.setModel(*item_.getModel());
  shown.setVertices(detail::fullScaleVertices(snake_.getCurve(), detail::snakeScale(*config_), 1));
  paintOverCanvas(shown);
}

void VDXSliceCanvasSnakeDelegate::runSnake(const PixelMatrix<float>& image,
                                           const Curve<float>& start, Curve<float>& result,
                                           int steps) {
  // The image first: an adaptive run of the previous section changed the
  // snake's alpha, so the settings recompute the edges, which must be
  // this section's and not those of the image the last run borrowed.
  snake_.setPixelMatrix(image);
  snake_.setConfig(*config_, true);
  snake_.setCurve(start);
  snake_.init();
  // running_ brackets the driver run so that the paint shows the curve only during it. If run
  // throws, the reset below is skipped, so the callers reset the flag themselves.
  running_ = true;
  driver_.run(snake_, steps);
  running_ = false;
  result = snake_.getCurve();
}

// The unique_ptr gives the item up to the creation action. The step guard, closed after the push,
// makes the push one undo step.
void VDXSliceCanvasSnakeDelegate::storeContour(StackSlice& slice, const Curve<float>& contour) {
  auto item = std::make_unique<ModelItem>();
  item->setModel(*item_.getModel());
  item->setSlice(slice);
  // Every second vertex: the snake's spacing is finer than a drawn
  // contour's.
  item->setVertices(detail::fullScaleVertices(contour, detail::snakeScale(*config_), 2));
  VDXActionHistory& history = getCanvas().history();
  VDXStepGuard step(history);
  history.push(std::make_unique<VDXItemCreationAction>(*item.release()), true);
  step.close();
}

// Both exception families count as failure. The canvas is repainted first so the last painted
// curve disappears before the message box. A cancelled run or an empty result stores nothing.
void VDXSliceCanvasSnakeDelegate::runOverSlice() {
  const VDXWaitCursor wait;
  VDXSliceEditCanvas& canvas = getCanvas();
  canvas.setLocked(true);
  driver_.reset();
  StackSlice& slice = *item_.getSlice();
  const unsigned int scale = detail::snakeScale(*config_);
  Curve<float> result;
  bool failed = false;
  try {
    runSnake(detail::snakeImage(slice, scale), detail::reducedContour(item_.getVertices(), scale),
             result, kLegacySliceSteps);
  } catch (const Exception&) {
    failed = true;
  } catch (const std::exception&) {
    failed = true;
  }
  // Reset here as well because an exception out of runSnake skips runSnake's own reset.
  running_ = false;
  canvas.update();
  if (failed) {
    VDXPrompter::current().message(QMessageBox::Critical, &canvas, QStringLiteral("Snake"),
                                   QStringLiteral("The snake has aborted. Suggestions:\n"
                                                  "- change the original contour;\n"
                                                  "- change the snake parameters."));
    return;
  }
  if (driver_.isCanceled() || result.getSize() == 0) return;
  storeContour(slice, result);
}

// The start contour is computed once from the source item and reused on every section; it is not
// chained from the previous section's result. Cancellation is checked before each section, so
// Escape stops the loop once the current section ends.
void VDXSliceCanvasSnakeDelegate::runOverStack() {
  const VDXWaitCursor wait;
  getCanvas().setLocked(true);
  driver_.reset();
  Stack& stack = *item_.getSlice()->getStack();
  const unsigned int scale = detail::snakeScale(*config_);
  const Curve<float> start = detail::reducedContour(item_.getVertices(), scale);
  for (int k = 0; k < stack.getNumSlices() && !driver_.isCanceled(); ++k) {
    StackSlice& slice = *stack.getSlice(k);
    Curve<float> result;
    try {
      runSnake(detail::snakeImage(slice, scale), start, result, kLegacyStackSteps);
    } catch (const Exception&) {
      running_ = false;
      continue;
    } catch (const std::exception&) {
      running_ = false;
      continue;
    }
    if (!driver_.isCanceled() && result.getSize() > 0) storeContour(slice, result);
  }
}
