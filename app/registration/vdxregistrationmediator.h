// VDXRegistrationMediator: the logic of the registration window: the
// current section and its pending registration, moving between sections,
// storing registrations, and the automatic registration.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "app/core/canvasmode.h"
#include "app/core/vdxeventclient.h"
#include "app/core/vdxstack.h"
#include "app/registration/vdxautomaticregistrationconfig.h"
#include "foundation/progresssubject.h"
#include "stack/registration.h"

class QWidget;
class StackSlice;
class VDXAutomaticRegistrationPanel;
class VDXRegistrationCanvas;
class VDXRegistrationPanel;
class VDXRegistrationStatusBar;
class VDXRegistrationToolBar;

// A registration here aligns a section onto its predecessor; the stack's
// first section is never current. The pending registration (section-image
// pixels, degrees) is stored in the section by "Apply", by moving to
// another section and by the automatic registration; closing the window
// or "Cancel" drops it. Every stored change recomputes the stack's
// reconstruction maps, marks the stack modified and posts a
// VDXStackRegistrationEvent; nothing goes into the undo history.
//
// Long work (changing section or scale, refreshing the images, the
// automatic registration) processes GUI events, through the status bar's
// messages and between sections, so any slot of the window may run in
// the middle of it. Such work counts as busy: the window then asks to
// close through closeWhenIdle(), which stops a run over all sections after
// the section under way, and the window closes once the outermost busy
// work has returned. When the stack closes, stackClosing() drops every
// section at once, and busy work returns without touching them again.
// GUI thread only.
class VDXRegistrationMediator : public QObject, public VDXEventClient, public ProgressSubject {
  Q_OBJECT

 public:
  explicit VDXRegistrationMediator(QWidget* widget);
  ~VDXRegistrationMediator() override;

  void setAutomaticRegistrationPanel(VDXAutomaticRegistrationPanel& panel);
  void setCanvas(VDXRegistrationCanvas& canvas);
  void setPanel(VDXRegistrationPanel& panel);
  void setStatusBar(VDXRegistrationStatusBar& statusBar);
  void setToolBar(VDXRegistrationToolBar& toolBar);
  // The status bar follows the canvas's and the mediator's progress; the
  // display choices reach the canvas.
  void initialize();

  // UsageError "Cannot perform registration without at least 2 slices"
  // for a stack of fewer sections; nothing for the stack already set.
  void setStack(VDXStack& stack);

  StackSlice* currentSlice() const { return current_; }
  const Registration& pendingRegistration() const { return pending_; }
  bool isBusy() const { return busy_ > 0; }
  // Stops the automatic registration after the section under way and
  // closes the window once no work is under way.
  void closeWhenIdle();
  // The stack is closing: the sections, the canvas's and the panel's
  // included, are forgotten.
  void stackClosing();

 public slots:
  void setSlice(StackSlice& slice);
  void setSlice(const QString& name);
  void setFirstSlice();
  void setNextSlice();
  void setPreviousSlice();
  void setLastSlice();
  void setRegistration(const Registration& r);
  void reset();
  void restore();
  void apply();
  // Closes the window; the pending registration is dropped.
  void cancel() override;
  void increaseScale();
  void decreaseScale();
  void setCanvasMode(CanvasMode mode);
  void runAutomaticRegistration(const VDXAutomaticRegistrationConfig& config);
  void registerCurrentSlice();
  // Registers every section on its predecessor in stack order, storing
  // each result at once. It stops after the section under way when asked
  // (stopAutomaticRegistration). A section it cannot register (unequal
  // pixel sizes, an image that cannot be read or registered) keeps its
  // registration and the run goes on; at the end one warning box names
  // every refused pair ("<predecessor> → <section>"), and the first refused
  // section becomes current with its stored registration. Otherwise the
  // last section reached stays current. The status bar's progress bar is
  // emptied however the run ends.
  void registerAllSlices();
  // Stops a run over all sections after the section under way.
  void stopAutomaticRegistration();

 private:
  class BusyScope;

  void sliceImageCalibrationEvent(VDXSliceImageCalibrationEvent& e) override;
  void processSliceInsertionDeletionAction(VDXSliceInsertionDeletionAction& a) override;
  // The list, the current section and the canvas after the stack's
  // sections changed (see above).
  void followSections();

  // The canvas and the panel show the current section and its stored
  // registration.
  void showCurrentSlice();
  void setScale(unsigned int scale);
  // Panel, tool bar, canvas and "Run" disabled while all sections are
  // registered; the automatic "Cancel" enabled.
  void setRunningAll(bool running);
  // Makes the stack's section at `index` current with `r` pending, shown
  // in the panel only: a run over all sections rebuilds the canvas once,
  // for the section it ends on.
  void reachSlice(int index, const Registration& r);
  // The warning box of a failed automatic registration.
  void warn(const QString& text);
  bool stackGone() const { return stack_.isNull() || current_ == nullptr; }

  QPointer<VDXStack> stack_;
  StackSlice* current_;
  // The current section's place in the stack and the predecessor it is
  // shown over, as they were when last seen: a deleted section no longer
  // tells its place.
  int currentIndex_;
  const StackSlice* shownPrevious_;
  Registration pending_;
  QWidget* widget_;
  VDXAutomaticRegistrationPanel* automaticPanel_;
  VDXRegistrationCanvas* canvas_;
  VDXRegistrationPanel* panel_;
  VDXRegistrationStatusBar* statusBar_;
  VDXRegistrationToolBar* toolBar_;
  int busy_;
  // The first section a run over all sections could not register, by its
  // place in the stack; -1 for none, or once the sections changed.
  int firstRefused_;
  bool stopRequested_;
  bool closeRequested_;
};
