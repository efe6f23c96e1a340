// The registration window.
#include "app/registration/vdxregistrationwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/vdxguiguard.h"
#include "app/registration/vdxautomaticregistrationpanel.h"
#include "app/registration/vdxregistrationcanvas.h"
#include "app/registration/vdxregistrationmediator.h"
#include "app/registration/vdxregistrationpanel.h"
#include "app/registration/vdxregistrationstatusbar.h"
#include "app/registration/vdxregistrationtoolbar.h"
#include "app/widgets/vdxicon.h"
#include "app/widgets/vdxwindowgeometry.h"

// All five parts are children of the window. The mediator is held by a `unique_ptr` and is given
// the window. Every part must be handed to the mediator before `initialize` runs.
VDXRegistrationWindow::VDXRegistrationWindow()
    : QWidget(nullptr),
      automaticPanel_(new VDXAutomaticRegistrationPanel(this)),
      canvas_(new VDXRegistrationCanvas(this)),
      panel_(new VDXRegistrationPanel(this)),
      statusBar_(new VDXRegistrationStatusBar(this)),
      toolBar_(new VDXRegistrationToolBar(this)),
      mediator_(std::make_unique<VDXRegistrationMediator>(this)) {
  mediator_->setAutomaticRegistrationPanel(*automaticPanel_);
  mediator_->setCanvas(*canvas_);
  mediator_->setPanel(*panel_);
  mediator_->setStatusBar(*statusBar_);
  mediator_->setToolBar(*toolBar_);
  mediator_->initialize();

  // The tool bar sits on top. Below it the canvas takes all spare width next to a column holding
  // the section panel above the automatic panel. The status bar sits at the bottom, 10 pixels
  // below.
  auto* side = new QVBoxLayout;
  side->setContentsMargins(0, 0, 0, 0);
  side->addWidget(panel_);
  side->addWidget(automaticPanel_);
  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(10);
  middle->addWidget(canvas_, 1);
  middle->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolBar_);
  layout->addLayout(middle, 1);
  layout->addSpacing(10);
  layout->addWidget(statusBar_);

  setWindowTitle("Registration");
  setWindowIcon(VDXIcon::get("registration"));
  // Closing on `aboutToQuit` sends the window through `closeEvent`, which clears the stack's flag.
  connect(qApp, &QCoreApplication::aboutToQuit, this, &QWidget::close);
  // Restores the geometry saved under this key, defaulting to two thirds of the desktop, then
  // keeps tracking it.
  VDXWindowGeometry geometry("registrationWindow", 2.0 / 3.0);
  geometry.restore(*this);
  geometry.track(*this, true);
  setWindowFlags(windowFlags() | Qt::Window);
  // An accepted close deletes the window, and the mediator with it.
  setAttribute(Qt::WA_DeleteOnClose);
  show();
}

VDXRegistrationWindow::~VDXRegistrationWindow() = default;

// Stacks of one section or none are refused before `stack_` or the flag is touched, so a refused
// window shows with no stack.
void VDXRegistrationWindow::setStack(VDXStack& stack) {
  if (stack.getSize() <= 1) return;
  stack_ = &stack;
  stack.registrationWindowOpen = true;
  VDXGuiGuard::run(this, [&] { mediator_->setStack(stack); });
}

// While the mediator is busy the close is ignored and handed to `closeWhenIdle`. The flag stays
// set. `stack_` is a `QPointer`, so a stack that has been destroyed is skipped here.
void VDXRegistrationWindow::closeEvent(QCloseEvent* event) {
  if (mediator_->isBusy()) {
    // Still the stack's registration window until the work has returned.
    mediator_->closeWhenIdle();
    event->ignore();
    return;
  }
  if (!stack_.isNull()) stack_->registrationWindowOpen = false;
  QWidget::closeEvent(event);
}

// Close events for other stacks are ignored. The mediator learns of the close first. `stack_` is
// then nulled so that `closeEvent` no longer touches the closing stack's flag.
void VDXRegistrationWindow::stackCloseEvent(VDXStackCloseEvent& e) {
  if (&e.getStack() != stack_) return;
  mediator_->stackClosing();
  stack_ = nullptr;
  close();
}
