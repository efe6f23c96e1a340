// The logic of the registration window.
#include "app/registration/vdxregistrationmediator.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxsliceinsertiondeletionaction.h"
#include "app/core/vdxstackevent.h"
#include "app/registration/vdxautomaticregistrationpanel.h"
#include "app/registration/vdxregistrationcanvas.h"
#include "app/registration/vdxregistrationpanel.h"
#include "app/registration/vdxregistrationstatusbar.h"
#include "app/registration/vdxregistrationtoolbar.h"
#include "app/registration/vdxsectionaligner.h"
#include "app/widgets/vdxwaitcursor.h"
#include "foundation/usageerror.h"
#include "stack/stackslice.h"

// Counts nested busy work; the last one out closes the window when that
// was asked meanwhile.
class VDXRegistrationMediator::BusyScope {
 public:
  // Only the outermost scope, the one that brings busy_ back to 0, performs a requested close. For
  // example, setSlice called within registerAllSlices takes busy_ from 1 to 2 and back to 1, and
  // the window closes only when the run returns.
  explicit BusyScope(VDXRegistrationMediator& mediator) : mediator_(mediator) { ++mediator_.busy_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  ~BusyScope() {
    if (--mediator_.busy_ == 0 && mediator_.closeRequested_) {
      mediator_.closeRequested_ = false;
      mediator_.widget_->close();
    }
  }

 private:
  VDXRegistrationMediator& mediator_;
};

// The setters must all run before initialize and setStack, which use the canvas, panel, status bar
// and tool bar without checking them.
VDXRegistrationMediator::VDXRegistrationMediator(QWidget* widget)
    : current_(nullptr),
      currentIndex_(0),
      shownPrevious_(nullptr),
      widget_(widget),
      automaticPanel_(nullptr),
      canvas_(nullptr),
      panel_(nullptr),
      statusBar_(nullptr),
      toolBar_(nullptr),
      busy_(0),
      firstRefused_(-1),
      stopRequested_(false),
      closeRequested_(false) {}

VDXRegistrationMediator::~VDXRegistrationMediator() = default;

void VDXRegistrationMediator::setAutomaticRegistrationPanel(VDXAutomaticRegistrationPanel& panel) {
  automaticPanel_ = &panel;
  // qOverload picks the runClicked signal that carries a configuration.
  VDXGuiGuard::connect(
      &panel,
      qOverload<const VDXAutomaticRegistrationConfig&>(&VDXAutomaticRegistrationPanel::runClicked),
      this, &VDXRegistrationMediator::runAutomaticRegistration);
  VDXGuiGuard::connect(&panel, &VDXAutomaticRegistrationPanel::cancelClicked, this,
                       &VDXRegistrationMediator::stopAutomaticRegistration);
}

void VDXRegistrationMediator::setCanvas(VDXRegistrationCanvas& canvas) {
  canvas_ = &canvas;
  // Edits on the canvas and in the panel both go through setRegistration, which keeps pending_,
  // the canvas and the panel in step.
  VDXGuiGuard::connect(&canvas, &VDXRegistrationCanvas::registrationChanged, this,
                       &VDXRegistrationMediator::setRegistration);
}

void VDXRegistrationMediator::setPanel(VDXRegistrationPanel& panel) {
  panel_ = &panel;
  using P = VDXRegistrationPanel;
  using M = VDXRegistrationMediator;
  // setSlice is overloaded with a by-name version, so the section overload is named explicitly.
  VDXGuiGuard::connect(&panel, &P::sliceClicked, this, qOverload<StackSlice&>(&M::setSlice));
  VDXGuiGuard::connect(&panel, &P::registrationChanged, this, &M::setRegistration);
  VDXGuiGuard::connect(&panel, &P::firstClicked, this, &M::setFirstSlice);
  VDXGuiGuard::connect(&panel, &P::nextClicked, this, &M::setNextSlice);
  VDXGuiGuard::connect(&panel, &P::previousClicked, this, &M::setPreviousSlice);
  VDXGuiGuard::connect(&panel, &P::lastClicked, this, &M::setLastSlice);
  VDXGuiGuard::connect(&panel, &P::resetClicked, this, &M::reset);
  VDXGuiGuard::connect(&panel, &P::restoreClicked, this, &M::restore);
  VDXGuiGuard::connect(&panel, &P::applyClicked, this, &M::apply);
  VDXGuiGuard::connect(&panel, &P::cancelClicked, this, &M::cancel);
  VDXGuiGuard::connect(&panel, &P::biggerClicked, this, &M::increaseScale);
  VDXGuiGuard::connect(&panel, &P::smallerClicked, this, &M::decreaseScale);
}

void VDXRegistrationMediator::setStatusBar(VDXRegistrationStatusBar& statusBar) {
  statusBar_ = &statusBar;
}

void VDXRegistrationMediator::setToolBar(VDXRegistrationToolBar& toolBar) {
  toolBar_ = &toolBar;
  using T = VDXRegistrationToolBar;
  using M = VDXRegistrationMediator;
  VDXGuiGuard::connect(&toolBar, &T::firstClicked, this, &M::setFirstSlice);
  VDXGuiGuard::connect(&toolBar, &T::nextClicked, this, &M::setNextSlice);
  VDXGuiGuard::connect(&toolBar, &T::previousClicked, this, &M::setPreviousSlice);
  VDXGuiGuard::connect(&toolBar, &T::lastClicked, this, &M::setLastSlice);
}

void VDXRegistrationMediator::initialize() {
  // The status bar receives both the canvas's progress and the mediator's own progress.
  canvas_->addMonitor(*statusBar_);
  addMonitor(*statusBar_);
  VDXGuiGuard::connect(panel_, &VDXRegistrationPanel::transparencyModeChanged, canvas_,
                       &VDXRegistrationCanvas::setTransparencyMode);
  VDXGuiGuard::connect(panel_, &VDXRegistrationPanel::framesEnabled, canvas_,
                       &VDXRegistrationCanvas::setFramesEnabled);
  // Through the mediator: images may be rebuilt, which is busy work.
  VDXGuiGuard::connect(toolBar_, &VDXRegistrationToolBar::modeClicked, this,
                       &VDXRegistrationMediator::setCanvasMode);
}

void VDXRegistrationMediator::setStack(VDXStack& stack) {
  // The size check comes before any change, so a refused stack leaves the mediator as it was.
  if (&stack == stack_) return;
  if (stack.getSize() < 2)
    throwError<UsageError>("void VDXRegistrationMediator::setStack(VDXStack&)",
                           "Cannot perform registration without at least 2 slices");
  stack_ = &stack;
  // No section is current until one is chosen, and stackGone() is true meanwhile.
  current_ = nullptr;
  canvas_->clear(true);
  panel_->setStack(stack);
}

void VDXRegistrationMediator::closeWhenIdle() {
  // Only sets flags: the close happens in ~BusyScope, so a caller with no busy work must close the
  // widget itself, as followSections does.
  stopRequested_ = true;
  closeRequested_ = true;
}

void VDXRegistrationMediator::stackClosing() {
  // A null current_ makes stackGone() true; every busy path checks it after processing events,
  // before touching a section again.
  current_ = nullptr;
  shownPrevious_ = nullptr;
  stopRequested_ = true;
  canvas_->clear(false);
  panel_->clear();
}

void VDXRegistrationMediator::setSlice(StackSlice& slice) {
  // Refuses the first section (index 0), sections outside the stack (-1) and the current section,
  // whose pending registration is kept.
  if (stack_.isNull() || &slice == current_ || stack_->findSlice(slice) < 1) return;
  const BusyScope busy(*this);
  // Leaving a section stores its pending registration first.
  if (current_ != nullptr) apply();
  current_ = &slice;
  showCurrentSlice();
}

void VDXRegistrationMediator::showCurrentSlice() {
  const VDXWaitCursor cursor;
  StackSlice& slice = *current_;
  currentIndex_ = stack_->findSlice(slice);
  shownPrevious_ = &slice.prevSlice();
  panel_->setSlice(slice);
  canvas_->setSlice(slice);
  // Setting the canvas can run other slots. If the stack went away or another section became
  // current meanwhile, restoring here would overwrite that state.
  if (stackGone() || current_ != &slice) return;
  // The new section's pending registration starts from its stored one.
  restore();
}

void VDXRegistrationMediator::setSlice(const QString& name) {
  if (stack_.isNull()) return;
  const int index = stack_->findSlice(name.toStdString());
  // A negative index means no section has that name; the other overload still refuses index 0.
  if (index >= 0) setSlice(*stack_->getSlice(index));
}

void VDXRegistrationMediator::setFirstSlice() {
  // Index 1 is the first section that can be current.
  if (!stack_.isNull() && stack_->getNumSlices() >= 2) setSlice(*stack_->getSlice(1));
}

void VDXRegistrationMediator::setNextSlice() {
  if (!stackGone()) setSlice(stack_->getNextSlice(*current_));
}

void VDXRegistrationMediator::setPreviousSlice() {
  // Stops at index 1, so the first section never becomes current.
  if (!stackGone() && stack_->findSlice(*current_) > 1)
    setSlice(stack_->getPreviousSlice(*current_));
}

void VDXRegistrationMediator::setLastSlice() {
  if (!stack_.isNull() && stack_->getNumSlices() >= 2)
    setSlice(*stack_->getSlice(stack_->getNumSlices() - 1));
}

void VDXRegistrationMediator::setRegistration(const Registration& r) {
  // Changes pending_ only; apply stores it in the section.
  pending_ = r;
  canvas_->setRegistration(r);
  panel_->setRegistration(r);
}

void VDXRegistrationMediator::reset() {
  // The default Registration becomes pending; it is stored only by apply or by leaving the
  // section.
  if (current_ != nullptr) setRegistration(Registration());
}

void VDXRegistrationMediator::restore() {
  if (current_ == nullptr) return;
  setRegistration(current_->getRegistration());
  // Pending now equals stored, so there is nothing to restore.
  panel_->setRestoreEnabled(false);
}

void VDXRegistrationMediator::apply() {
  // When nothing changed, there is no recomputation, no modified flag and no event.
  if (stackGone() || pending_ == current_->getRegistration()) return;
  current_->setRegistration(pending_);
  // The section's registration is stored first, then the reconstruction is updated, the stack
  // marked modified and the event posted, in that order.
  stack_->updateReconstruction();
  stack_->setModified(true);
  VDXStackRegistrationEvent event(*stack_);
  notifyEvent(event);
}

// Closing does not call apply, so the pending registration is lost.
void VDXRegistrationMediator::cancel() { widget_->close(); }

void VDXRegistrationMediator::increaseScale() {
  // Scale moves in steps of 10 and is raised only from 99 or below, so an increase never yields
  // more than 109; a decrease never goes below 1.
  if (canvas_->getScale() <= 99) setScale(canvas_->getScale() + 10);
}

void VDXRegistrationMediator::decreaseScale() {
  if (canvas_->getScale() >= 11) setScale(canvas_->getScale() - 10);
}

void VDXRegistrationMediator::setScale(unsigned int scale) {
  // Rebuilding the canvas at a new scale can process events, so it counts as busy.
  const BusyScope busy(*this);
  const VDXWaitCursor cursor;
  canvas_->setScale(scale);
}

void VDXRegistrationMediator::setCanvasMode(CanvasMode mode) {
  const BusyScope busy(*this);
  canvas_->setCanvasMode(mode);
}

void VDXRegistrationMediator::runAutomaticRegistration(
    const VDXAutomaticRegistrationConfig& config) {
  if (config.registerAllSlices())
    registerAllSlices();
  else
    registerCurrentSlice();
}

void VDXRegistrationMediator::warn(const QString& text) {
  // Section names are the stack's, of any length.
  VDXPrompter::current().message(QMessageBox::Warning, widget_, "Veldra", VDXShownText::text(text),
                                 QMessageBox::Ok, QMessageBox::NoButton, Qt::PlainText);
}

void VDXRegistrationMediator::registerCurrentSlice() {
  if (stackGone()) return;
  const BusyScope busy(*this);
  StackSlice& slice = *current_;
  Registration r;
  try {
    // Throws for unequal pixel sizes. Any exception from the check or the alignment becomes a
    // warning and leaves pending_ and the stored registration untouched.
    VDXSectionAligner::requireEqualPixelSizes(slice, slice.prevSlice());
    r = VDXSectionAligner::align(slice, VDXSectionAligner::raster(slice),
                                 VDXSectionAligner::raster(slice.prevSlice()));
  } catch (...) {
    warn(VDXGuiGuard::describeCurrentException());
    return;
  }
  // A successful result is shown and stored at once.
  setRegistration(r);
  apply();
}

// Only a flag: registerAllSlices reads it after each section is stored.
void VDXRegistrationMediator::stopAutomaticRegistration() { stopRequested_ = true; }

void VDXRegistrationMediator::setRunningAll(bool running) {
  // Events are processed between sections, so these controls stay disabled to keep clicks from
  // changing sections during the run.
  panel_->setEnabled(!running);
  toolBar_->setEnabled(!running);
  canvas_->setEnabled(!running);
  automaticPanel_->setRunning(running);
}

void VDXRegistrationMediator::reachSlice(int index, const Registration& r) {
  // Does not check index and leaves the canvas on the section it showed before.
  current_ = stack_->getSlice(index);
  currentIndex_ = index;
  pending_ = r;
  panel_->setSlice(*current_);
  panel_->setRegistration(r);
}

// Each section's raster serves as the target of the next, and the canvas
// shows only the section the run ends on: the stored registrations are
// those of registering and stepping section by section. A refused pair
// changes nothing, and the section after it is registered on the refused
// section.
void VDXRegistrationMediator::registerAllSlices() {
  // Returns before the busy scope and the progress messages.
  if (stack_.isNull() || stack_->getNumSlices() < 2) return;
  const BusyScope busy(*this);
  // Clears the stop and refusal state a previous run may have left.
  stopRequested_ = false;
  firstRefused_ = -1;
  const int n = stack_->getNumSlices();
  notifyStarted("Running automatic registration...");
  setRunningAll(true);
  // A bar left at the last step would read as a run still under way.
  const auto idle = qScopeGuard([this] {
    setRunningAll(false);
    statusBar_->hideProgressBar();
  });
  // Stores the current pending edit before the run's registrations replace it.
  if (current_ != nullptr) apply();
  std::vector<std::string> unequalPixelSizes;
  QStringList otherRefusals;
  // The predecessor's raster when it was read for the pair before.
  std::optional<PixelMatrix<double>> target;
  for (int reached = 1; reached < n; ++reached) {
    StackSlice& slice = *stack_->getSlice(reached);
    const StackSlice& previous = slice.prevSlice();
    std::optional<PixelMatrix<double>> source;
    std::optional<Registration> r;
    if (!VDXSectionAligner::equalPixelSizes(slice, previous)) {
      unequalPixelSizes.push_back(VDXSectionAligner::pairName(slice, previous));
    } else {
      try {
        // Reads the predecessor only when the pair before did not leave its raster.
        if (!target) target = VDXSectionAligner::raster(previous);
        source = VDXSectionAligner::raster(slice);
        r = VDXSectionAligner::align(slice, *source, *target);
      } catch (...) {
        otherRefusals.append(QString::fromStdString(VDXSectionAligner::pairName(slice, previous)) +
                             QStringLiteral(": ") + VDXGuiGuard::describeCurrentException());
      }
    }
    // The next pair's target is this section's raster. After a refused pair, source is empty, so
    // the next pair reads its predecessor afresh. For example, if pair 3 has unequal pixel sizes,
    // pair 4 reads section 3's raster.
    target = std::move(source);
    if (!r && firstRefused_ < 0) firstRefused_ = reached;
    // A refused section keeps its stored registration, so apply then finds nothing to store.
    reachSlice(reached, r ? *r : slice.getRegistration());
    apply();
    notifyProgressed(static_cast<unsigned>(reached + 1), static_cast<unsigned>(n));
    // Lets stop and close requests in; the stack or its sections may be gone afterwards.
    QCoreApplication::processEvents();
    if (stackGone()) return;
    // The stop is checked only after the section under way is stored.
    if (stopRequested_) break;
  }
  if (!unequalPixelSizes.empty() || !otherRefusals.isEmpty()) {
    // The first refused pair is shown, with its section's stored
    // registration, while the warning names them all. No event ran since
    // the last look at the sections, unless they changed and the run
    // stopped (then there is none to show).
    if (firstRefused_ >= 0)
      reachSlice(firstRefused_, stack_->getSlice(firstRefused_)->getRegistration());
    QStringList lines;
    if (!unequalPixelSizes.empty())
      lines.append(
          QString::fromStdString(VDXSectionAligner::unequalPixelSizesText(unequalPixelSizes)));
    lines.append(VDXShownText::listed(otherRefusals));
    warn(lines.join('\n'));
    // The warning box runs an event loop, so the stack may have closed while it was open.
    if (stackGone()) return;
  }
  notifyFinished(std::string());
  // The canvas is rebuilt once, for the section the run ends on, and pending is taken from that
  // section's stored registration.
  if (current_ != nullptr) showCurrentSlice();
}

void VDXRegistrationMediator::sliceImageCalibrationEvent(VDXSliceImageCalibrationEvent& e) {
  if (current_ == nullptr) return;
  // Only a calibration change to the current section or its predecessor alters the images shown.
  if (&e.getSlice() != current_ && &e.getSlice() != &current_->prevSlice()) return;
  // The refresh runs later, outside the event handler, and counts as busy.
  VDXGuiGuard::runDeferred([this] {
    const BusyScope busy(*this);
    canvas_->refresh();
  });
}

void VDXRegistrationMediator::processSliceInsertionDeletionAction(
    VDXSliceInsertionDeletionAction& a) {
  // A removed section still names the stack it left.
  if (stack_.isNull() || a.getSlice().getStack() != stack_.data()) return;
  VDXGuiGuard::runDeferred([this] { followSections(); });
}

void VDXRegistrationMediator::followSections() {
  // The run's raster, section count and refused section belong to the
  // sections as they were.
  stopRequested_ = true;
  firstRefused_ = -1;
  VDXStack& stack = *stack_;
  const int n = stack.getNumSlices();
  // Below two sections there is nothing to register. The window closes now, or once the outermost
  // busy work returns.
  if (n < 2) {
    stackClosing();
    if (isBusy())
      closeWhenIdle();
    else
      widget_->close();
    return;
  }
  panel_->setStack(stack);
  // With nothing current, only the list is updated.
  if (current_ == nullptr) return;
  const int index = stack.findSlice(*current_);
  // Below 1 means the section was deleted or has become the first. Its old place, clamped to 1..n
  // - 1, picks the new current section; for example, place 5 with n now 4 gives index 3.
  if (index < 1) {
    // Its pending registration goes with it.
    current_ = stack.getSlice(std::clamp(currentIndex_, 1, n - 1));
    canvas_->clear(false);
    const BusyScope busy(*this);
    showCurrentSlice();
    return;
  }
  currentIndex_ = index;
  StackSlice& slice = *current_;
  panel_->setSlice(slice);
  // Same predecessor: the canvas stays valid and pending_ is kept.
  if (&slice.prevSlice() == shownPrevious_) return;
  // showCurrentSlice resets pending_ to the stored registration, so the edit is saved here and put
  // back afterwards.
  const Registration pending = pending_;
  canvas_->clear(false);
  const BusyScope busy(*this);
  showCurrentSlice();
  if (!stackGone() && current_ == &slice && !(pending == slice.getRegistration()))
    setRegistration(pending);
}
