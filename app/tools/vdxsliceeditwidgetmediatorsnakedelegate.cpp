// The snake tool.
#include "app/tools/vdxsliceeditwidgetmediatorsnakedelegate.h"

#include <QCoreApplication>
#include <algorithm>
#include <exception>
#include <vector>

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxitemcreationaction.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxstepguard.h"
#include "app/tools/vdxedittoolsupport.h"
#include "app/tools/vdxrunprogress.h"
#include "app/tools/vdxsnakesupport.h"
#include "app/tools/vdxtoolrun.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "app/views/vdxsliceeditwidgetstatusbar.h"
#include "app/widgets/vdxsnakeconfig.h"
#include "app/widgets/vdxwaitcursor.h"
#include "foundation/exception.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

namespace {

// The step budget that driver_.run gets for each section.
constexpr int kSnakeSteps = 5000;

// Tells the tool's monitors that a run starts, and that it ended however
// it ends.
class RunNotices {
 public:
  // The start notice goes out on construction. The finish notice goes out in the destructor, so it
  // is sent on early returns and exceptions too.
  explicit RunNotices(ProgressSubject& tool) : tool_(tool) {
    tool_.notifyStarted("Running snake...");
  }
  ~RunNotices() {
    // Destructors are noexcept by default, so an exception escaping from here would end the
    // program.
    try {
      tool_.notifyFinished("");
    } catch (...) {
      // A monitor's error while another error unwinds: that one is reported.
    }
  }
  RunNotices(const RunNotices&) = delete;
  RunNotices& operator=(const RunNotices&) = delete;

 private:
  ProgressSubject& tool_;
};

// Keeps a monitor on a subject for the length of a scope.
class MonitorScope {
 public:
  MonitorScope(ProgressSubject& subject, ProgressMonitor& monitor)
      : subject_(subject), monitor_(monitor) {
    // The monitor is removed in the destructor, so it is never left attached after the scope, even
    // when an exception is thrown.
    subject_.addMonitor(monitor_);
  }
  ~MonitorScope() { subject_.removeMonitor(monitor_); }
  MonitorScope(const MonitorScope&) = delete;
  MonitorScope& operator=(const MonitorScope&) = delete;

 private:
  ProgressSubject& subject_;
  ProgressMonitor& monitor_;
};

// The last item of the section with selected vertices.
ModelItem* lastSelectedItem(StackSlice& slice) {
  ModelItem* found = nullptr;
  for (int k = 0; k < slice.getNumItems(); ++k)
    if (!slice.getItem(k)->getSelection().isEmpty()) found = slice.getItem(k);
  return found;
}

// The sections from k down to first, then from k + 1 up to last.
std::vector<int> sectionOrder(int k, int first, int last) {
  // For example, k 5, first 3 and last 7 give 5, 4, 3, 6, 7: downward first, then upward.
  std::vector<int> order;
  for (int s = k; s >= first; --s) order.push_back(s);
  for (int s = k + 1; s <= last; ++s) order.push_back(s);
  return order;
}

}  // namespace

VDXSliceEditWidgetMediatorSnakeDelegate::VDXSliceEditWidgetMediatorSnakeDelegate(
    VDXSliceEditWidgetMediator& mediator)
    : VDXSliceEditWidgetMediatorDelegate(mediator), config_(std::make_unique<VDXSnakeConfig>()) {
  // The delegate monitors its own driver, so driver steps arrive in subjectProgressed.
  driver_.addMonitor(*this);
  setBlocking(true);
}

VDXSliceEditWidgetMediatorSnakeDelegate::~VDXSliceEditWidgetMediatorSnakeDelegate() = default;

void VDXSliceEditWidgetMediatorSnakeDelegate::activate() {
  VDXSliceEditWidgetMediatorDelegate::activate();
  const VDXToolRun end(*this, nullptr);
  // The section is not checked with hasSlice here; the result is null when no item has a
  // selection.
  source_ = lastSelectedItem(getMediator().getCanvas().getSlice());
  if (source_ == nullptr) return;
  // Cleared before any dialog opens, since abandon() can set it while a modal dialog or the run is
  // under way.
  abandoned_ = false;
  hold(*source_);
  if (getMediator().hasStatusBar())
    getMediator().getStatusBar().setEditModeInfo(QStringLiteral("SNAKE"));
  // The lock is released in deactivate().
  getMediator().requestLock(true);
  run();
}

void VDXSliceEditWidgetMediatorSnakeDelegate::deactivate() {
  VDXSliceEditWidgetMediatorDelegate::deactivate();
  if (getMediator().hasStatusBar())
    getMediator().getStatusBar().setEditModeInfo(QStringLiteral("READY"));
  getMediator().requestLock(false);
  source_ = nullptr;
}

void VDXSliceEditWidgetMediatorSnakeDelegate::cancel() {
  // Cancelling only stops the driver. The run still ends normally and keeps whatever has been
  // pushed so far.
  if (isActive()) driver_.cancel();
}

void VDXSliceEditWidgetMediatorSnakeDelegate::abandon() {
  if (!isActive()) return;
  // The run itself ends the tool once the driver returns.
  abandoned_ = true;
  // driver_.run returns once cancelled. Because abandoned_ is set, run() then leaves the step
  // unclosed.
  driver_.cancel();
  VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
  // The canvas stops drawing the preview item before that item is freed.
  canvas.setExtraItem(nullptr);
  snakeItem_.reset();
  canvas.update();
}

void VDXSliceEditWidgetMediatorSnakeDelegate::subjectProgressed(unsigned int step,
                                                                unsigned int total) {
  ProgressProxy::subjectProgressed(step, total);
  // Redraws on every fifth nonzero step (5, 10, 15, ...), only for single-section runs, and only
  // while a preview item exists.
  if (overStack_ || step == 0 || step % 5 != 0 || !snakeItem_) return;
  updateSnakeItem();
  getMediator().getCanvas().update();
  // Lets the canvas repaint and lets cancel() or abandon() be handled during the run. After an
  // abandon, snakeItem_ is null, so later steps skip the redraw.
  QCoreApplication::processEvents();
}

void VDXSliceEditWidgetMediatorSnakeDelegate::subjectProgressed(const std::string&) {}

unsigned int VDXSliceEditWidgetMediatorSnakeDelegate::scale() const {
  return detail::snakeScale(*config_);
}

bool VDXSliceEditWidgetMediatorSnakeDelegate::initSnakeConfig() {
  // A model with no saved snake configuration starts at scale 1.
  if (!source_->getModel()->hasSnakeConfig()) config_->setScale(1);
  // Returns false if the configuration dialog is refused, and the run then ends without a step.
  if (!detail::askSnakeConfig(*source_->getModel(), *config_, {1.0f, 7.0f, 2.5f})) return false;
  // Deleted while the dialog was open, the source is gone with its model.
  if (abandoned_) return false;
  // The configuration is saved on the model only when it is accepted and the source still exists.
  source_->getModel()->setSnakeConfig(*config_);
  return true;
}

bool VDXSliceEditWidgetMediatorSnakeDelegate::askRange(Range& range) const {
  const StackSlice& slice = *source_->getSlice();
  const Stack& stack = *slice.getStack();
  const int k = stack.findSlice(slice);
  const int n = stack.getNumSlices();
  int m = 10;
  if (!VDXPrompter::current().getInt(nullptr, QStringLiteral("nSlices"), QStringLiteral("nSlices"),
                                     10, 0, 100, 1, m))
    return false;
  // With m 0 the whole stack is used. Otherwise k +- m is clipped to the stack: k 3, m 10 and n 8
  // give {0, 7}; k 50, m 10 and n 200 give {40, 60}.
  range = m <= 0 ? Range{0, n - 1} : Range{std::max(k - m, 0), std::min(k + m, n - 1)};
  return true;
}

void VDXSliceEditWidgetMediatorSnakeDelegate::run() {
  if (!initSnakeConfig()) return;
  overStack_ = config_->getRunOverStack();
  Range range{0, 0};
  // abandoned_ is checked again, because the range prompt is modal.
  if (overStack_ && (!askRange(range) || abandoned_)) return;
  VDXActionHistory& history = detail::stackHistory(*source_->getSlice());
  // The driver is reset before each run.
  driver_.reset();
  const VDXWaitCursor wait;
  const RunNotices notices(*this);
  // Locals are destroyed in reverse order: the step guard first, then the finish notice, then the
  // wait cursor.
  VDXStepGuard step(history);

  // The contour is reduced to the snake's scale here; updateSnakeItem scales the vertices back up.
  Curve<float> contour = detail::reducedContour(source_->getVertices(), scale());
  if (overStack_)
    runOverStack(contour, range, history);
  else
    runOverSlice(*source_->getSlice(), contour, history);
  // Abandoned, the step is aborted.
  if (!abandoned_) step.close();
}

void VDXSliceEditWidgetMediatorSnakeDelegate::runOverStack(const Curve<float>& start,
                                                           const Range& range,
                                                           VDXActionHistory& history) {
  Stack& stack = *source_->getSlice()->getStack();
  const std::vector<int> order =
      sectionOrder(stack.findSlice(*source_->getSlice()), range.first, range.last);
  VDXRunProgress progress(&getMediator().getCanvas(), QStringLiteral("Snake"),
                          static_cast<unsigned int>(order.size()));
  // While in scope, the driver's notices that reach this delegate are passed on to the progress
  // window.
  const MonitorScope relayed(*this, progress);

  Curve<float> working(start);
  for (std::size_t done = 0; done < order.size(); ++done) {
    // Checked before each section. Sections already finished keep their creation actions in the
    // step.
    if (driver_.isCanceled() || progress.wasCanceled()) break;
    progress.setPart(static_cast<unsigned int>(done));
    const int index = order[done];
    // working may share its storage with start after a copy or an assignment; detaching it keeps
    // start unchanged by the section's run.
    working.detach();
    runOverSlice(*stack.getSlice(index), working, history);
    // When propagation is enabled, each section's result seeds the next. After the downward leg
    // reaches range.first, the upward leg starts again from the source contour; for example, with
    // k 5 and first 3, sections 5, 4 and 3 are chained, and 6 starts from start.
    if (index == range.first || !config_->isPropagationEnabled()) working = start;
  }
}

void VDXSliceEditWidgetMediatorSnakeDelegate::runOverSlice(StackSlice& slice, Curve<float>& contour,
                                                           VDXActionHistory& history) {
  // Each section gets a new item of the source's model, placed on that section.
  snakeItem_ = std::make_unique<ModelItem>();
  snakeItem_->setModel(*source_->getModel());
  snakeItem_->setSlice(slice);
  VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
  // A stack run has no live preview; a text notice names the section instead.
  if (overStack_)
    notifyProgressed("Running snake on slice " + slice.getName() + "...");
  else
    canvas.setExtraItem(snakeItem_.get());
  bool done = false;
  bool failed = false;
  // Any Exception or std::exception from setting up or running the snake marks the section as
  // failed.
  try {
    initPixelMatrix(slice);
    snake_.setPixelMatrix(image_);
    snake_.setConfig(*config_, true);
    snake_.setCurve(contour);
    snake_.init();
    driver_.run(snake_, kSnakeSteps);
    // A cancelled run counts as not done, so nothing is created for that section.
    done = !driver_.isCanceled();
  } catch (const Exception&) {
    failed = true;
  } catch (const std::exception&) {
    failed = true;
  }
  // The extra item is cleared in every case, before the item is freed or released.
  canvas.setExtraItem(nullptr);
  if (!done) {
    snakeItem_.reset();
    canvas.update();
    // Only a single-section run reports failure. In a stack run the failed section is skipped
    // quietly and the loop goes on.
    if (failed && !overStack_)
      VDXPrompter::current().message(QMessageBox::Critical, &canvas, QStringLiteral("Snake"),
                                     QStringLiteral("The snake has aborted. Suggestions:\n"
                                                    "- change the original contour;\n"
                                                    "- change the snake parameters."));
    return;
  }
  // The result is written back through the reference, so runOverStack can use it to seed the next
  // section.
  contour = snake_.getCurve();
  updateSnakeItem();
  auto creation = std::make_unique<VDXItemCreationAction>(*snakeItem_);
  // Released without being freed once the creation action has been built from it, so this delegate
  // no longer owns it.
  static_cast<void>(snakeItem_.release());
  history.push(std::move(creation), true);
}

void VDXSliceEditWidgetMediatorSnakeDelegate::initPixelMatrix(const StackSlice& slice) {
  // The image is taken at the same scale as the reduced contour.
  image_ = detail::snakeImage(slice, scale());
}

void VDXSliceEditWidgetMediatorSnakeDelegate::updateSnakeItem() {
  // Does nothing when no preview item exists, which is the case after an abandon or after a
  // section ends.
  if (snakeItem_) snakeItem_->setVertices(detail::fullScaleVertices(snake_.getCurve(), scale(), 1));
}
