// ViewerMediator: the controller base of the 3-D viewer windows: the
// canvas and pose panel kept in step, the motions, the animation, video
// recording, snapshots and the six standard poses.
#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "app/render/paintergl.h"
#include "app/widgets/vdxactiontable.h"

class Pose;
class QMenu;
class VDXRenderingVideo;
class ViewerAnimation;
class ViewerCanvasGL;
class ViewerPosePanel;
class ViewerRandomMotion;
class ViewerSpinningMotion;

// The window makes the canvas and the panel, hands them over (setCanvas,
// setPosePanel, neither owned) and then calls initialize() once: both get
// the defaults (rotation 0, translation 0, zoom 100, box scaling 110,
// ambient 80, diffuse 128, specular 128, and the canvas's background for
// the panel), and every change of one reaches the other and the motions.
// The mediator owns a random and a spinning motion (at most one runs), an
// animation (circular, 1000 ms) and a video recorder, and offers the
// viewer commands as actions for the windows' menus. Standard poses and
// recorded poses set rotation, translation and zoom, never the lights.
// On the canvas, R toggles the random motion and Delete is swallowed. Every
// command, slot and handler runs through the GUI guard; questions go
// through the prompter. GUI thread only.
class ViewerMediator : public QObject {
  Q_OBJECT

 public:
  explicit ViewerMediator(QWidget* parent);
  // Stops the animation and empties its list before anything goes, so it
  // never holds painters that their owners destroy.
  ~ViewerMediator() override;

  void setCanvas(ViewerCanvasGL& canvas);
  ViewerCanvasGL* getCanvas() const { return canvas_; }
  void setPosePanel(ViewerPosePanel& panel) { posePanel_ = &panel; }
  ViewerPosePanel* getPosePanel() const { return posePanel_; }

  // The defaults and the connections; subclasses call it first.
  virtual void initialize();

  // The Qt parent when it is a widget (the parent of the motion dialogs).
  QWidget* parentWidget() const;
  // "Snapshot" and "Record".
  void populateFileMenu(QMenu& menu) const;
  // The six standard poses, a separator, "Toggle animation", "Toggle
  // random motion", "Toggle spinning motion", "Set motion angle..." and
  // "Set motion timeout...".
  void populatePoseMenu(QMenu& menu) const;

  // Both motions' angle (degrees per step) and interval (ms).
  void setRandomMotionAngle(int degrees);
  int getRandomMotionAngle() const;
  void setRandomMotionTimeout(int milliseconds);
  int getRandomMotionTimeout() const;

  ViewerRandomMotion& randomMotion() const { return *randomMotion_; }
  ViewerSpinningMotion& spinningMotion() const { return *spinningMotion_; }
  ViewerAnimation& animation() const { return *animation_; }
  VDXRenderingVideo& video() const { return *video_; }

 public slots:
  void resetPose();
  // Rotation, translation and zoom of the pose; the lights stay.
  void setPose(const Pose& pose);
  void setStandardPose1();
  void setStandardPose2();
  void setStandardPose3();
  void setRevStandardPose1();
  void setRevStandardPose2();
  void setRevStandardPose3();
  void snapshot();
  // Opens the recorder's dialog when ffmpeg can be run; otherwise a critical
  // box with one Abort button tells the user to install it and where to
  // download it.
  void videoStart();
  void toggleRandomMotion();
  void toggleSpinningMotion();
  void runRandomMotionAngleDialog();
  void runRandomMotionTimeoutDialog();
  // Stops a running animation; otherwise asks its step size (1 or more)
  // and interval (0 or more ms), gives them and the painters to animate to
  // it when there are painters to animate (else it keeps what it had), and
  // starts it.
  void toggleAnimation();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The painters an animation steps through: the canvas's selected
  // ShapeViewerPainterGL entries, in canvas order.
  virtual std::vector<PainterGL<float>*> animationPainters() const;

 private:
  void createActions();

  ViewerCanvasGL* canvas_;
  ViewerPosePanel* posePanel_;
  std::unique_ptr<ViewerRandomMotion> randomMotion_;
  std::unique_ptr<ViewerSpinningMotion> spinningMotion_;
  std::unique_ptr<VDXRenderingVideo> video_;
  std::unique_ptr<ViewerAnimation> animation_;
  VDXActionTable actions_;
  QAction* snapshotAction_;
  QAction* recordAction_;
  std::vector<QAction*> poseActions_;
};
