// VDXRenderingWindow: the window that shows the reconstructed models of
// one open stack in 3-D, with its pose panel, tool bar and menus.
#pragma once

#include <QWidget>
#include <memory>

#include "app/core/vdxeventclient.h"

class QAction;
class QMenu;
class VDXRenderingMediator;
class VDXRenderingToolbar;
class VDXStack;
class ViewerCanvasGL;
class ViewerPosePanel;

// A top-level window, destroyed when it closes ("Close", the window
// manager, its stack's closing, the application's end). Menus: "Rendering"
// (snapshot, STL export, close), "Edit" (the stack's models, the motions'
// interval and angle),
// "Pose" (record, select and delete the stack's poses, then the viewer's
// pose commands) and "Show" (tool bar and pose panel, remembered under
// "renderingWindow/toolBarVisible" and "renderingWindow/panelVisible").
// Position and size are kept under "renderingWindow/pos" and
// "renderingWindow/size" (two thirds of the desktop at first). The logic
// is the mediator's; the window keeps the pose menu and closes itself when
// its stack closes. Several windows may show one stack or several. GUI
// thread only.
class VDXRenderingWindow : public QWidget, public VDXEventClient {
  Q_OBJECT

 public:
  explicit VDXRenderingWindow(QWidget* parent);
  // The mediator goes first (its painters leave the canvas with it).
  ~VDXRenderingWindow() override;

  // Opens a new window on the stack: its reconstruction made current, the
  // stack shown, the window shown. The window is its own (it goes when it
  // closes); when any step throws, it is destroyed before the exception
  // leaves. This is the call of the root window's "Reconstruct".
  static VDXRenderingWindow* open(VDXStack& stack);

  // Shows the stack; the creator calls it before any event can reach the
  // window.
  void setStack(VDXStack& stack);

  VDXRenderingMediator& mediator() const { return *mediator_; }
  ViewerCanvasGL& canvas() const { return *canvas_; }
  ViewerPosePanel& posePanel() const { return *posePanel_; }
  VDXRenderingToolbar& toolbar() const { return *toolbar_; }
  QMenu& poseMenu() const { return *poseMenu_; }

 public slots:
  // The model dialog on the stack shown.
  void editModels();
  void runAnimationAngleDialog();
  void runAnimationTimeoutDialog();
  void initPoseMenu();
  // Fills "Select" and "Delete" with the stack's poses, in order.
  void updatePoseMenu();
  // Asks a name ("Enter pose name:") and keeps the view shown as a new pose
  // of the stack; a name the stack file cannot hold is refused.
  void recordPose();
  void selectPose(QAction* action);
  void deletePose(QAction* action);
  void togglePanel();
  void toggleToolBar();

 protected:
  void stackCloseEvent(VDXStackCloseEvent& event) override;

 private:
  ViewerCanvasGL* canvas_;
  ViewerPosePanel* posePanel_;
  VDXRenderingToolbar* toolbar_;
  std::unique_ptr<VDXRenderingMediator> mediator_;
  QMenu* poseMenu_;
  QMenu* selectMenu_;
  QMenu* deleteMenu_;
  QAction* toolBarAction_;
  QAction* panelAction_;
};
