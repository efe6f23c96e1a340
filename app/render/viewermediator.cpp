// The controller base of the 3-D viewer windows.
#include "app/render/viewermediator.h"

#include <QKeyEvent>
#include <QMenu>
#include <climits>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/render/shapeviewerpaintergl.h"
#include "app/render/vdxrenderingvideo.h"
#include "app/render/vdxrenderingvideothread.h"
#include "app/render/vieweranimation.h"
#include "app/render/viewercanvasgl.h"
#include "app/render/viewerposepanel.h"
#include "app/render/viewerrandommotion.h"
#include "app/render/viewerspinningmotion.h"
#include "stack/pose.h"

// canvas_ and posePanel_ stay null until setCanvas and setPosePanel; the motions, the recorder and
// the animation are owned here and live as long as the mediator. actions_ is built before the
// action pointers, and createActions fills those pointers from it.
ViewerMediator::ViewerMediator(QWidget* parent)
    : QObject(parent),
      canvas_(nullptr),
      posePanel_(nullptr),
      randomMotion_(std::make_unique<ViewerRandomMotion>()),
      spinningMotion_(std::make_unique<ViewerSpinningMotion>()),
      video_(std::make_unique<VDXRenderingVideo>()),
      animation_(std::make_unique<ViewerAnimation>()),
      actions_(*this, parent),
      snapshotAction_(nullptr),
      recordAction_(nullptr) {
  animation_->setCircular(true);
  animation_->setTimeout(1000);
  createActions();
}

ViewerMediator::~ViewerMediator() {
  // toggle starts a stopped animation as well as stopping a running one, so it is called only when
  // the animation runs.
  if (animation_->isRunning()) animation_->toggle();
  animation_->setPainters({});
}

void ViewerMediator::createActions() {
  // Each row adds one action with the given text, an empty second text and no shortcut; when
  // triggered, it calls the named member slot on this mediator. The action it returns is kept for
  // the menus.
  const auto row = [this](const char* text, void (ViewerMediator::*slot)()) {
    return actions_.add({QString::fromUtf8(text), QString(), QKeySequence(), [this, slot] { (this->*slot)(); }, {}});
  };
  snapshotAction_ = row("Snapshot", &ViewerMediator::snapshot);
  recordAction_ = row("Record", &ViewerMediator::videoStart);
  // The nullptr entry stands for a separator; populatePoseMenu turns it into one.
  poseActions_ = {row("Standard pose 1", &ViewerMediator::setStandardPose1),
                  row("Standard pose 2", &ViewerMediator::setStandardPose2),
                  row("Standard pose 3", &ViewerMediator::setStandardPose3),
                  row("Reverse standard pose 1", &ViewerMediator::setRevStandardPose1),
                  row("Reverse standard pose 2", &ViewerMediator::setRevStandardPose2),
                  row("Reverse standard pose 3", &ViewerMediator::setRevStandardPose3),
                  nullptr,
                  row("Toggle animation", &ViewerMediator::toggleAnimation),
                  row("Toggle random motion", &ViewerMediator::toggleRandomMotion),
                  row("Toggle spinning motion", &ViewerMediator::toggleSpinningMotion),
                  row("Set motion angle...", &ViewerMediator::runRandomMotionAngleDialog),
                  row("Set motion timeout...", &ViewerMediator::runRandomMotionTimeoutDialog)};
}

// The filter sends the canvas's key presses to eventFilter. setCanvas and setPosePanel must come
// before initialize, which dereferences both pointers unchecked.
void ViewerMediator::setCanvas(ViewerCanvasGL& canvas) {
  canvas_ = &canvas;
  canvas.installEventFilter(this);
}

QWidget* ViewerMediator::parentWidget() const { return qobject_cast<QWidget*>(parent()); }

void ViewerMediator::populateFileMenu(QMenu& menu) const {
  menu.addAction(snapshotAction_);
  menu.addAction(recordAction_);
}

void ViewerMediator::populatePoseMenu(QMenu& menu) const {
  for (QAction* const action : poseActions_) {
    if (action == nullptr)
      menu.addSeparator();
    else
      menu.addAction(action);
  }
}

void ViewerMediator::initialize() {
  ViewerCanvasGL& canvas = *canvas_;
  ViewerPosePanel& panel = *posePanel_;
  const Vector<float> rotation{0, 0, 0};
  const Vector<int> translation{0, 0};
  // Canvas and panel get the same defaults before any connection exists, so these calls travel to
  // neither side through the links made below.
  canvas.setRotation(rotation);
  canvas.setTranslation(translation);
  canvas.setZoom(100);
  canvas.setBoundingBoxScaling(110);
  canvas.setAmbientLight(80);
  canvas.setDiffuseLight(128);
  canvas.setSpecularLight(128);
  panel.setRotation(rotation);
  panel.setTranslation(translation);
  panel.setZoom(100);
  panel.setBoundingBoxScaling(110);
  panel.setAmbientLight(80);
  panel.setDiffuseLight(128);
  panel.setSpecularLight(128);
  // The panel sends whole backgrounds: it must start from the canvas's
  // (read from the store), or its first choice would drop the user's
  // colour.
  panel.setBackground(canvas.getBackground());

  using Guard = VDXGuiGuard;
  using P = ViewerPosePanel;
  using C = ViewerCanvasGL;
  using M = ViewerMotion;
  // setRotation is overloaded in ViewerMotion, so qOverload picks the Vector form, for rotation
  // signals, and the Pose form, for poseChanged.
  const auto rotationSlot = qOverload<const Vector<float>&>(&ViewerMotion::setRotation);
  const auto poseSlot = qOverload<const Pose&>(&ViewerMotion::setRotation);
  ViewerMotion* const random = randomMotion_.get();
  ViewerMotion* const spinning = spinningMotion_.get();
  // Each panel change reaches the canvas; the panel passes whole backgrounds and projections.
  Guard::connect(&panel, &P::rotationChanged, &canvas, &C::setRotation);
  Guard::connect(&panel, &P::translationChanged, &canvas, &C::setTranslation);
  Guard::connect(&panel, &P::zoomChanged, &canvas, &C::setZoom);
  Guard::connect(&panel, &P::boundingBoxScalingChanged, &canvas, &C::setBoundingBoxScaling);
  Guard::connect(&panel, &P::ambientLightChanged, &canvas, &C::setAmbientLight);
  Guard::connect(&panel, &P::diffuseLightChanged, &canvas, &C::setDiffuseLight);
  Guard::connect(&panel, &P::specularLightChanged, &canvas, &C::setSpecularLight);
  Guard::connect(&panel, &P::backgroundChanged, &canvas, &C::setBackground);
  Guard::connect(&panel, &P::projectionChanged, &canvas, &C::setProjection);
  Guard::connect(&panel, &P::boundingBoxToggled, &canvas, &C::toggleBoundingBox);
  // The canvas itself only emits poseChanged, from user gestures; the three other links serve
  // owners that emit the canvas's signals.
  Guard::connect(&canvas, &C::rotationChanged, &panel, &P::setRotation);
  Guard::connect(&canvas, &C::translationChanged, &panel, &P::setTranslation);
  Guard::connect(&canvas, &C::zoomChanged, &panel, &P::setZoom);
  Guard::connect(&canvas, &C::poseChanged, &panel, &P::setPose);
  // Each motion learns the rotation shown on the canvas or chosen on the panel, so its next step
  // starts from there. Its own steps are sent to both canvas and panel.
  for (ViewerMotion* const motion : {random, spinning}) {
    Guard::connect(&canvas, &C::rotationChanged, motion, rotationSlot);
    Guard::connect(&canvas, &C::poseChanged, motion, poseSlot);
    Guard::connect(&panel, &P::rotationChanged, motion, rotationSlot);
    Guard::connect(motion, &M::rotationChanged, &canvas, &C::setRotation, Guard::Report::Deferred);
    Guard::connect(motion, &M::rotationChanged, &panel, &P::setRotation, Guard::Report::Deferred);
  }
  // Each motion hands its steps to the other, so switching between them goes on from the same
  // rotation.
  Guard::connect(random, &M::rotationChanged, spinning, rotationSlot, Guard::Report::Deferred);
  Guard::connect(spinning, &M::rotationChanged, random, rotationSlot, Guard::Report::Deferred);
  // qOverload<> picks the argument-less repaint. Each animation step repaints the canvas at once
  // rather than scheduling an update.
  Guard::connect(animation_.get(), &ViewerAnimation::currentIndexChanged, &canvas,
                 qOverload<>(&QWidget::repaint), Guard::Report::Deferred);
}

// Both motions always get the same angle, and likewise the same interval below, so the getters
// read only the random motion.
void ViewerMediator::setRandomMotionAngle(int degrees) {
  randomMotion_->setAngle(degrees);
  spinningMotion_->setAngle(degrees);
}

int ViewerMediator::getRandomMotionAngle() const { return randomMotion_->getAngle(); }

void ViewerMediator::setRandomMotionTimeout(int milliseconds) {
  randomMotion_->setTimeout(milliseconds);
  spinningMotion_->setTimeout(milliseconds);
}

int ViewerMediator::getRandomMotionTimeout() const { return randomMotion_->getTimeout(); }

void ViewerMediator::resetPose() { setPose(Pose()); }

void ViewerMediator::setPose(const Pose& pose) {
  // The lights shown on the canvas replace those of the given pose. A standard pose therefore
  // changes rotation, translation and zoom but keeps the user's light levels. Canvas and panel
  // then get the same pose, so they agree.
  const Pose shown = canvas_->getPose();
  Pose kept = pose;
  kept.setAmbientLight(shown.getAmbientLight());
  kept.setDiffuseLight(shown.getDiffuseLight());
  kept.setSpecularLight(shown.getSpecularLight());
  canvas_->setPose(kept);
  posePanel_->setPose(kept);
}

void ViewerMediator::setStandardPose1() { setPose(Pose::canonicalPose1()); }
void ViewerMediator::setStandardPose2() { setPose(Pose::canonicalPose2()); }
void ViewerMediator::setStandardPose3() { setPose(Pose::canonicalPose3()); }
void ViewerMediator::setRevStandardPose1() { setPose(Pose::reverseCanonicalPose1()); }
void ViewerMediator::setRevStandardPose2() { setPose(Pose::reverseCanonicalPose2()); }
void ViewerMediator::setRevStandardPose3() { setPose(Pose::reverseCanonicalPose3()); }

void ViewerMediator::snapshot() { canvas_->snapshot(); }

void ViewerMediator::videoStart() {
  // Without an encoder, the message is shown and the recorder is left untouched.
  if (!VDXRenderingVideoThread::encoderAvailable()) {
    VDXPrompter::current().message(QMessageBox::Critical, canvas_, QStringLiteral("Video"),
                                   QStringLiteral("Please install ffmpeg software  "
                                                  "https://ffmpeg.org/download.html"),
                                   QMessageBox::Abort);
    return;
  }
  video_->initialize(*canvas_);
}

void ViewerMediator::toggleRandomMotion() {
  // Switching the random motion on first stops the spinning one, so at most one runs. Switching it
  // off leaves the spinning motion as it is.
  if (!randomMotion_->isActive()) spinningMotion_->setActive(false);
  randomMotion_->toggle();
}

void ViewerMediator::toggleSpinningMotion() {
  if (!spinningMotion_->isActive()) randomMotion_->setActive(false);
  spinningMotion_->toggle();
}

void ViewerMediator::runRandomMotionAngleDialog() {
  int angle = 0;
  // The question offers -180 to 180 degrees, starting from the present angle. A cancelled question
  // changes neither motion.
  if (VDXPrompter::current().getInt(parentWidget(), QString(),
                                    QStringLiteral("Enter motion angle (in degrees):"),
                                    getRandomMotionAngle(), -180, 180, 1, angle))
    setRandomMotionAngle(angle);
}

void ViewerMediator::runRandomMotionTimeoutDialog() {
  int timeout = 0;
  // The interval is asked within 0 to 10000 ms; on cancel both motions keep theirs.
  if (VDXPrompter::current().getInt(parentWidget(), QString(),
                                    QStringLiteral("Enter motion interval (msec):"),
                                    getRandomMotionTimeout(), 0, 10000, 1, timeout))
    setRandomMotionTimeout(timeout);
}

void ViewerMediator::toggleAnimation() {
  if (animation_->isRunning()) {
    animation_->toggle();
    return;
  }
  VDXPrompter& prompter = VDXPrompter::current();
  int stepSize = animation_->getStepSize();
  // stepSize is both the offered value and the answer; after a cancel it is read back from the
  // animation, so whatever the prompter left is dropped. The timeout is asked even when this
  // question was cancelled.
  if (!prompter.getInt(canvas_, QStringLiteral("Animation step size"),
                       QStringLiteral("Enter animation step size"), stepSize, 1, INT_MAX, 1,
                       stepSize))
    stepSize = animation_->getStepSize();
  int timeout = animation_->getTimeout();
  if (!prompter.getInt(canvas_, QStringLiteral("Animation timeout"),
                       QStringLiteral("Enter animation timeout"), timeout, 0, INT_MAX, 1, timeout))
    timeout = animation_->getTimeout();
  const std::vector<PainterGL<float>*> painters = animationPainters();
  // With no selected painter, the answers just given are dropped. The animation keeps its former
  // painters, timeout and step size, and toggle still starts it.
  if (!painters.empty()) {
    animation_->setPainters(painters);
    animation_->setTimeout(timeout);
    animation_->setStepSize(stepSize);
  }
  animation_->toggle();
}

std::vector<PainterGL<float>*> ViewerMediator::animationPainters() const {
  std::vector<PainterGL<float>*> selected;
  for (PainterGL<float>* const painter : canvas_->getPainters()) {
    // Painters of any other type are skipped, as are entries that are not selected.
    const auto* const entry = dynamic_cast<const ShapeViewerPainterGL*>(painter);
    if (entry != nullptr && entry->isSelected()) selected.push_back(painter);
  }
  return selected;
}

bool ViewerMediator::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses on the canvas are looked at; every other event goes on as usual.
  if (watched != canvas_ || event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_R) {
    // The toggle runs through the GUI guard; returning true keeps R from reaching the canvas.
    VDXGuiGuard::run(canvas_, [&] { toggleRandomMotion(); });
    return true;
  }
  // Delete is swallowed so the canvas never sees it; any other key passes through.
  return key == Qt::Key_Delete;
}
