// The rendering window of a stack.
#include "app/render/vdxrenderingwindow.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QVBoxLayout>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxposeevent.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxstack.h"
#include "app/models/vdxmodeldialog.h"
#include "app/render/vdxrenderingmediator.h"
#include "app/render/vdxrenderingtoolbar.h"
#include "app/render/viewercanvasgl.h"
#include "app/render/viewerposepanel.h"
#include "app/widgets/vdxicon.h"
#include "app/widgets/vdxwindowgeometry.h"
#include "foundation/valueerror.h"
#include "stack/pose.h"
#include "stack/stackfiletext.h"

namespace {

// Settings keys for whether the tool bar and the pose panel are shown. showEntry reads them when
// the window is built, and toggleToolBar and togglePanel write them on every toggle.
const char* const kToolBarKey = "renderingWindow/toolBarVisible";
const char* const kPanelKey = "renderingWindow/panelVisible";

// A checkable entry whose mark shows the part and follows its toggling.
QAction* showEntry(QMenu& menu, const QString& text, QWidget& part, const char* key,
                   VDXRenderingWindow& window, void (VDXRenderingWindow::*toggle)()) {
  QAction* const action = menu.addAction(text);
  action->setCheckable(true);
  // With no stored value the part starts shown. The check mark and the part's visibility are set
  // from the same value, so they agree from the start.
  const bool visible = QSettings().value(key, true).toBool();
  action->setChecked(visible);
  part.setVisible(visible);
  // The toggle slot reads the part's own hidden state, not the action's check state, and then sets
  // the mark itself, so the mark can never drift from the part.
  VDXGuiGuard::connect(action, &QAction::triggered, &window, toggle);
  return action;
}

}  // namespace

// The canvas sits inside a plain boxed frame. The mediator is given the canvas, pose panel and
// tool bar and is initialized before any menu is filled from it, because the Rendering menu and
// the tail of the Pose menu come from the mediator.
VDXRenderingWindow::VDXRenderingWindow(QWidget* parent) : QWidget(parent) {
  auto* const frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  canvas_ = new ViewerCanvasGL(frame);
  posePanel_ = new ViewerPosePanel(this);
  toolbar_ = new VDXRenderingToolbar(this);
  mediator_ = std::make_unique<VDXRenderingMediator>(this);
  mediator_->setCanvas(*canvas_);
  mediator_->setPosePanel(*posePanel_);
  mediator_->setToolbar(*toolbar_);
  mediator_->initialize();

  auto* const menuBar = new QMenuBar(this);
  QMenu* const rendering = menuBar->addMenu(QStringLiteral("Rendering"));
  QMenu* const edit = menuBar->addMenu(QStringLiteral("Edit"));
  // Kept as a member because updatePoseMenu rebuilds its Select and Delete submenus.
  poseMenu_ = menuBar->addMenu(QStringLiteral("Pose"));
  QMenu* const show = menuBar->addMenu(QStringLiteral("Show"));
  mediator_->initRenderingMenu(*rendering);
  initPoseMenu();
  // The submenus are rebuilt each time the Pose menu is about to open, so they list the poses the
  // stack has at that moment, not the poses it had when the window was built.
  VDXGuiGuard::connect(poseMenu_, &QMenu::aboutToShow, this, &VDXRenderingWindow::updatePoseMenu);
  VDXGuiGuard::connect(edit->addAction(QStringLiteral("Edit models...")), &QAction::triggered,
                       this, &VDXRenderingWindow::editModels);
  VDXGuiGuard::connect(edit->addAction(QStringLiteral("Animation timeout")), &QAction::triggered,
                       this, &VDXRenderingWindow::runAnimationTimeoutDialog);
  VDXGuiGuard::connect(edit->addAction(QStringLiteral("Animation angle")), &QAction::triggered,
                       this, &VDXRenderingWindow::runAnimationAngleDialog);
  toolBarAction_ = showEntry(*show, QStringLiteral("Tool bar"), *toolbar_, kToolBarKey, *this,
                             &VDXRenderingWindow::toggleToolBar);
  panelAction_ = showEntry(*show, QStringLiteral("Pose panel"), *posePanel_, kPanelKey, *this,
                           &VDXRenderingWindow::togglePanel);

  auto* const frameLayout = new QHBoxLayout(frame);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  frameLayout->setSpacing(0);
  frameLayout->addWidget(canvas_, 1);
  // The canvas frame takes all extra width (stretch 1); the pose panel keeps its own width
  // (stretch 0).
  auto* const middle = new QHBoxLayout;
  middle->setContentsMargins(5, 5, 5, 5);
  middle->setSpacing(5);
  middle->addWidget(frame, 1);
  middle->addWidget(posePanel_, 0);
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menuBar);
  layout->addWidget(toolbar_, 0);
  layout->addLayout(middle, 1);

  // On quit the window goes through its normal close, and WA_DeleteOnClose below then destroys it.
  connect(qApp, &QCoreApplication::aboutToQuit, this, &QWidget::close);
  setWindowTitle(QStringLiteral("Rendering"));
  setWindowIcon(VDXIcon::get(QStringLiteral("reconstruct")));
  setWindowFlag(Qt::Window);
  setAttribute(Qt::WA_DeleteOnClose);
  // The stored geometry is applied first and then followed for later changes; 2/3 is the desktop
  // share used when nothing is stored.
  VDXWindowGeometry geometry(QStringLiteral("renderingWindow"), 2.0 / 3.0);
  geometry.restore(*this);
  geometry.track(*this);
}

// Resetting in the body destroys the mediator while the canvas, panel and tool bar still exist.
// Those are child widgets, deleted only later by the QWidget destructor.
VDXRenderingWindow::~VDXRenderingWindow() { mediator_.reset(); }

VDXRenderingWindow* VDXRenderingWindow::open(VDXStack& stack) {
  // Until it is shown nothing closes the window: a failure on the way
  // destroys it here, or it would stay, unseen, on the bus.
  auto window = std::make_unique<VDXRenderingWindow>(nullptr);
  // The reconstruction is brought up to date before setStack, so the stack is first shown with it.
  stack.updateReconstruction();
  window->setStack(stack);
  window->show();
  // Ownership is released only after show() returns. From here the window is destroyed by closing
  // it (WA_DeleteOnClose).
  return window.release();
}

void VDXRenderingWindow::setStack(VDXStack& stack) { mediator_->setStack(stack); }

void VDXRenderingWindow::editModels() {
  // When no stack is shown (after forgetStack, for instance), no dialog opens.
  VDXStack* const stack = mediator_->getStack();
  if (stack == nullptr) return;
  // Its edits reach the view through the bus, as any other window's.
  VDXModelDialog dialog(nullptr);
  dialog.setStack(*stack);
  VDXPrompter::current().exec(dialog);
}

void VDXRenderingWindow::runAnimationAngleDialog() {
  int angle = 0;
  // Only an accepted dialog changes the angle. It starts from the current value and is limited to
  // -180..180 in steps of 1; a cancel leaves everything as it was.
  if (VDXPrompter::current().getInt(this, QStringLiteral("Rendering"),
                                    QStringLiteral("Enter animation angle (deg.):"),
                                    mediator_->getRandomMotionAngle(), -180, 180, 1, angle))
    mediator_->setRandomMotionAngle(angle);
}

void VDXRenderingWindow::runAnimationTimeoutDialog() {
  int timeout = 0;
  // As for the angle: an accepted value from 0 to 10000 ms replaces the interval, and a cancel
  // changes nothing.
  if (VDXPrompter::current().getInt(this, QStringLiteral("Rendering"),
                                    QStringLiteral("Enter animation interval (msec):"),
                                    mediator_->getRandomMotionTimeout(), 0, 10000, 1, timeout))
    mediator_->setRandomMotionTimeout(timeout);
}

// Order in the menu: Record, the Select and Delete submenus, a separator, then the mediator's pose
// commands. Each submenu's triggered signal passes the chosen action, whose data holds a pose
// index.
void VDXRenderingWindow::initPoseMenu() {
  VDXGuiGuard::connect(poseMenu_->addAction(QStringLiteral("Record...")), &QAction::triggered,
                       this, &VDXRenderingWindow::recordPose);
  selectMenu_ = poseMenu_->addMenu(QStringLiteral("Select"));
  deleteMenu_ = poseMenu_->addMenu(QStringLiteral("Delete"));
  poseMenu_->addSeparator();
  mediator_->populatePoseMenu(*poseMenu_);
  VDXGuiGuard::connect(selectMenu_, &QMenu::triggered, this, &VDXRenderingWindow::selectPose);
  VDXGuiGuard::connect(deleteMenu_, &QMenu::triggered, this, &VDXRenderingWindow::deletePose);
}

void VDXRenderingWindow::updatePoseMenu() {
  selectMenu_->clear();
  deleteMenu_->clear();
  const VDXStack* const stack = mediator_->getStack();
  // With no stack the count is 0, so both submenus end up empty and disabled.
  const int poses = stack != nullptr ? stack->getNumPoses() : 0;
  for (int i = 0; i < poses; ++i) {
    const QString name = VDXShownText::name(stack->getPose(i)->getName());
    // The index stored as data is what selectPose and deletePose read back.
    selectMenu_->addAction(name)->setData(i);
    deleteMenu_->addAction(name)->setData(i);
  }
  selectMenu_->setEnabled(poses > 0);
  deleteMenu_->setEnabled(poses > 0);
}

void VDXRenderingWindow::recordPose() {
  VDXStack* const stack = mediator_->getStack();
  QString name;
  // Nothing happens without a stack or when the name prompt is cancelled.
  if (stack == nullptr ||
      !VDXPrompter::current().getText(this, QStringLiteral("Rendering"),
                                      QStringLiteral("Enter pose name:"), QString(), name))
    return;
  // Runs of whitespace collapse and the ends are trimmed: "  front   view " becomes "front view".
  const std::string text = name.simplified().toStdString();
  // A name the stack file cannot hold raises ValueError, so no pose is recorded.
  if (!stackFileHoldsText(text))
    throwError<ValueError>("void VDXRenderingWindow::recordPose()",
                           "A stack file cannot hold the pose name " + text);
  // The new pose copies the canvas's current rotation, zoom, translation and lights. Other windows
  // learn of it through the create event.
  auto pose = std::make_unique<Pose>(canvas_->getPose());
  pose->setName(text);
  pose->setStack(*stack);
  VDXPoseCreateEvent event(Pose::attach(std::move(pose)));
  notifyEvent(event);
}

void VDXRenderingWindow::selectPose(QAction* action) {
  VDXStack* const stack = mediator_->getStack();
  const int i = action->data().toInt();
  // An index that no longer names one of the stack's poses is ignored without a message.
  if (stack == nullptr || i < 0 || i >= stack->getNumPoses()) return;
  mediator_->setPose(*stack->getPose(i));
}

void VDXRenderingWindow::deletePose(QAction* action) {
  VDXStack* const stack = mediator_->getStack();
  const int i = action->data().toInt();
  if (stack == nullptr || i < 0 || i >= stack->getNumPoses()) return;
  // The pose, detached from the stack, stays alive in this unique_ptr until the event has been
  // delivered. It is destroyed only when the method returns.
  const std::unique_ptr<Pose> pose = stack->getPose(i)->detach();
  VDXPoseDeleteEvent event(*pose);
  notifyEvent(event);
}

void VDXRenderingWindow::togglePanel() {
  // The new state is the opposite of what the widget shows now. Example: a hidden panel gives
  // true, so it is shown, true is stored, and the entry is checked.
  const bool visible = posePanel_->isHidden();
  posePanel_->setVisible(visible);
  QSettings().setValue(kPanelKey, visible);
  panelAction_->setChecked(visible);
}

void VDXRenderingWindow::toggleToolBar() {
  const bool visible = toolbar_->isHidden();
  toolbar_->setVisible(visible);
  QSettings().setValue(kToolBarKey, visible);
  toolBarAction_->setChecked(visible);
}

void VDXRenderingWindow::stackCloseEvent(VDXStackCloseEvent& event) {
  VDXGuiGuard::runDeferred([&] {
    // Only the window showing the closing stack reacts; windows on other stacks stay open.
    if (&event.getStack() != mediator_->getStack()) return;
    // The stack goes right after this event; the window only when control
    // is back in the event loop, and must not draw the stack meanwhile.
    mediator_->forgetStack();
    close();
  });
}
