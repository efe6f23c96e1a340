// The analysis window.
#include "app/models/vdxanalysiswindow.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxsliceinsertiondeletionaction.h"
#include "app/core/vdxstack.h"
#include "app/models/vdxanalysiswindowmediator.h"
#include "app/models/vdxmodelanalysiswidget.h"
#include "app/models/vdxmodelitemanalysiswidget.h"
#include "app/models/vdxsliceanalysistable.h"
#include "app/widgets/vdxactiontable.h"
#include "app/widgets/vdxwindowgeometry.h"
#include "stack/stackslice.h"

// The work calls workDone whenever it finishes, which lets a close that was put off during a
// computation be carried out afterwards. stack_ starts null, so holdsModel answers false for every
// model until setStack.
VDXAnalysisWindow::VDXAnalysisWindow()
    : mediator_(std::make_unique<VDXAnalysisWindowMediator>()),
      work_([this] { workDone(); }),
      stack_(nullptr),
      closePending_(false) {
  // After a close is accepted the window deletes itself. closeEvent refuses the close while the
  // work is busy, so the window is never deleted under a running computation.
  setAttribute(Qt::WA_DeleteOnClose);
  // The sheets are made without a parent. addTab below gives them the tab widget as parent, and
  // the tab widget is a child of the window.
  auto* items = new VDXModelItemAnalysisWidget(nullptr);
  auto* slices = new VDXSliceAnalysisTable(nullptr);
  auto* models = new VDXModelAnalysisWidget(nullptr);
  // Only the items and models sheets compute under the work. The slices table is given none.
  items->setWork(&work_);
  models->setWork(&work_);
  mediator_->setModelItemAnalysisWidget(*items);
  mediator_->setSliceAnalysisTable(*slices);
  mediator_->setModelAnalysisWidget(*models);
  // initialize is called only after all three sheets are handed to the mediator.
  mediator_->initialize();

  auto* tabs = new QTabWidget(this);
  // Tool tip indices 0, 1 and 2 match the order of the addTab calls, so inserting a tab means
  // renumbering them.
  tabs->addTab(items, QStringLiteral("Items"));
  tabs->setTabToolTip(0, QStringLiteral("Displays analysis of 2D individual items"));
  tabs->addTab(slices, QStringLiteral("Slices"));
  tabs->setTabToolTip(1, QStringLiteral("Displays analysis of 2D slices contents"));
  tabs->addTab(models, QStringLiteral("Models"));
  tabs->setTabToolTip(2, QStringLiteral("Displays analysis of 3D models"));

  VDXActionTable commands(*mediator_, this);
  // The menu lambdas capture this raw mediator pointer instead of the window.
  VDXAnalysisWindowMediator* const mediator = mediator_.get();
  auto* menus = new QMenuBar(this);
  QMenu* file = menus->addMenu(QStringLiteral("File"));
  file->addAction(commands.add({QStringLiteral("Close"),
                                QString(),
                                QKeySequence(Qt::CTRL | Qt::Key_W),
                                [this] { close(); },
                                {}}));
  file->addAction(commands.add({QStringLiteral("Save ..."),
                                QString(),
                                QKeySequence(Qt::CTRL | Qt::Key_S),
                                [mediator] { mediator->saveCurrentSheet(); },
                                {}}));
  QMenu* edit = menus->addMenu(QStringLiteral("Edit"));
  edit->addAction(commands.add({QStringLiteral("Copy"),
                                QString(),
                                QKeySequence(Qt::CTRL | Qt::Key_C),
                                [mediator] { mediator->copySelection(); },
                                {}}));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menus);
  layout->addWidget(tabs);

  // The key "analysisWindow" names the settings entries. 2.0 / 3.0 is the share of the desktop
  // used when nothing is stored yet.
  VDXWindowGeometry geometry(QStringLiteral("analysisWindow"), 2.0 / 3.0);
  geometry.restore(*this);
  geometry.track(*this);
  setWindowTitle(QStringLiteral("Veldra - Analysis"));
  show();
}

VDXAnalysisWindow::~VDXAnalysisWindow() = default;

QPointer<VDXAnalysisWindow> VDXAnalysisWindow::open(const VDXStack& stack) {
  // The window owns itself (deleted on close).
  QPointer<VDXAnalysisWindow> window(new VDXAnalysisWindow);
  window->setStack(stack);
  return window;
}

void VDXAnalysisWindow::setStack(const VDXStack& stack) {
  stack_ = &stack;
  // The Scope covers the whole computation of the three sheets. During it, closeEvent and the
  // event handlers see the work as busy.
  const VDXSheetWork::Scope busy(&work_);
  mediator_->setStack(stack);
}

void VDXAnalysisWindow::closeEvent(QCloseEvent* event) {
  // With no work under way the close goes through, and WA_DeleteOnClose deletes the window.
  if (!work_.isBusy()) {
    QWidget::closeEvent(event);
    return;
  }
  // Not while a sheet is being computed on the stack: it stops first.
  work_.stop();
  // The close is ignored and remembered; workDone closes the window once the stopped work returns.
  closePending_ = true;
  event->ignore();
}

void VDXAnalysisWindow::workDone() {
  // workDone runs after every finished work, but acts only when a close was put off.
  if (!closePending_) return;
  closePending_ = false;
  close();
}

void VDXAnalysisWindow::stackCloseEvent(VDXStackCloseEvent& e) {
  // The check against stack_ happens when the deferred code runs. end() makes the tables see the
  // stack as gone, so they read nothing more from it, and clearing stack_ makes holdsModel false.
  VDXGuiGuard::runDeferred([&] {
    if (&e.getStack() != stack_) return;
    stack_ = nullptr;
    work_.end();
    close();
  });
}

void VDXAnalysisWindow::stackModifyEvent(VDXStackModifyEvent& e) {
  // The computation is only stopped, not redone, so that sheet stays empty.
  if (&e.getStack() == stack_) work_.stop();
}

bool VDXAnalysisWindow::holdsModel(const Model& model) const {
  // findModel returns a negative index when the model is not in the stack.
  return stack_ != nullptr && stack_->findModel(model) >= 0;
}

void VDXAnalysisWindow::modelCreateEvent(VDXModelCreateEvent& e) {
  // holdsModel is evaluated when the deferred code runs, against the stack the window holds at
  // that time.
  VDXGuiGuard::runDeferred([&] {
    if (holdsModel(e.getModel())) mediator_->modelAdded(e.getModel());
  });
}

void VDXAnalysisWindow::modelPropertiesEvent(VDXModelPropertiesEvent& e) {
  VDXGuiGuard::runDeferred([&] {
    if (holdsModel(e.getModel())) mediator_->modelRenamed(e.getModel());
  });
}

void VDXAnalysisWindow::modelDeleteEvent(VDXModelDeleteEvent& e) {
  VDXGuiGuard::runDeferred([&] {
    // Events for models of other stacks, or arriving after the stack closed, are ignored.
    if (!holdsModel(e.getModel())) return;
    // A sheet measuring the model must not read it again, whatever the
    // order in which the bus reaches the stack and the window.
    work_.stop();
    mediator_->modelDeleted(e.getModel());
  });
}

void VDXAnalysisWindow::processSliceInsertionDeletionAction(VDXSliceInsertionDeletionAction& a) {
  // Only insertions or deletions of sections in this window's own stack stop the work.
  if (a.getSlice().getStack() == stack_) work_.stop();
}
