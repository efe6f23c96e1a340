// The OpenGL view of the 3-D windows.
#include "app/render/viewercanvasgl.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QSaveFile>
#include <QSettings>
#include <QWheelEvent>
#include <algorithm>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/render/glcalls.h"
#include "numeric/maths.h"
#include "numex/numexmatrix.h"

namespace {

// Keys under which setBackground stores the background colour and gradient. The constructor reads
// them back.
const char* const kColorKey = "viewerCanvas/background/color";
const char* const kGradientKey = "viewerCanvas/background/gradient";

// Every zoom path is held at or above kMinimumZoom. kWheelMaximumZoom caps only the wheel and
// Ctrl-drag; setZoom has no upper limit.
constexpr float kMinimumZoom = 0.01f;
constexpr float kWheelMaximumZoom = 5.0f;

// The distance of the eye from the centre, in radii, in perspective.
float eyeDistance(const ProjectionGL& projection) {
  // Example: strength 2 puts the eye 5 radii from the centre. paintScene moves the scene back by
  // this distance, and the frustum spans eye - r to eye + r around it.
  return 7.0f - projection.getPerspectiveStrength();
}

Matrix<float> rotationOf(const Vector<float>& degrees) {
  // Multiplied x, then y, then z, the same order in which paintScene applies the three glRotate
  // calls.
  return Maths::xRotationMatrix3D(Maths::toRadians(degrees[0])) *
         Maths::yRotationMatrix3D(Maths::toRadians(degrees[1])) *
         Maths::zRotationMatrix3D(Maths::toRadians(degrees[2]));
}

}  // namespace

ViewerCanvasGL::ViewerCanvasGL(QWidget* parent)
    : QOpenGLWidget(parent),
      center_{0, 0, 0},
      radius_(1.0f),
      boundingBoxScaling_(110),
      projectionNeedsUpdate_(true),
      lightNeedsUpdate_(true),
      rotation_{0, 0, 0},
      xTranslation_(0),
      yTranslation_(0),
      zoom_(1.0f),
      mouseMoved_(false),
      ambientLight_(0),
      diffuseLight_(0),
      specularLight_(0) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setFocusPolicy(Qt::WheelFocus);
  // A stored background is applied only when its colour key exists and holds a valid colour; the
  // gradient defaults to on. setBackground then writes both keys back.
  const QSettings settings;
  if (settings.contains(kColorKey)) {
    const QColor color = settings.value(kColorKey).value<QColor>();
    if (color.isValid()) {
      BackgroundGL stored;
      stored.setColor(Vector<int>{color.red(), color.green(), color.blue()});
      stored.setGradientEnabled(settings.value(kGradientKey, true).toBool());
      setBackground(stored);
    }
  }
  show();
}

ViewerCanvasGL::~ViewerCanvasGL() = default;

void ViewerCanvasGL::removePainter(PainterGL<float>& painter) {
  // Removes every occurrence of the painter; a painter not in the list is a no-op. The bounding
  // box is not recomputed here.
  painters_.erase(std::remove(painters_.begin(), painters_.end(), &painter), painters_.end());
}

void ViewerCanvasGL::updateBoundingBox() {
  BoundingBox<float> box;
  if (!painters_.empty()) {
    // The box is the merge of all painters' boxes. The centre is its centre of gravity, and the
    // radius is 0.6 times its diagonal; for example, a diagonal of 10 gives a radius of 6.
    box = painters_.front()->boundingBox();
    for (std::size_t k = 1; k < painters_.size(); ++k) box = box.merge(painters_[k]->boundingBox());
    center_ = box.cog();
    radius_ = 0.6f * box.diagonal();
    // One point, or nothing but empty boxes, would make the projection
    // volume flat.
    if (!(radius_ > 0)) radius_ = 1.0f;
    if (box.isValid()) {
      // f = (scaling - 100) / 100: 0.1 at the default 110, and 0 at 100, which leaves the shown
      // box as merged.
      const float f = static_cast<float>(boundingBoxScaling_ - 100) * 0.01f;
      box.expand((box.getVertex2() - box.getVertex1()) * f);
    }
  }
  boundingBoxPainter_.setBoundingBox(box);
  // paintScene reads three components of the centre, so a centre without components becomes the
  // origin.
  if (center_.getSize() == 0) center_ = Vector<float>{0, 0, 0};
  projectionNeedsUpdate_ = true;
}

void ViewerCanvasGL::setPose(const Pose& pose) {
  // With updates off, the setters' own repaints do nothing, so the six changes are drawn once, by
  // the final repaint. Unlike resetPose, setPose does not emit poseChanged.
  setUpdatesEnabled(false);
  setRotation(pose.getRotation());
  setZoom(pose.getZoom());
  setTranslation(pose.getTranslation());
  setAmbientLight(pose.getAmbientLight());
  setDiffuseLight(pose.getDiffuseLight());
  setSpecularLight(pose.getSpecularLight());
  setUpdatesEnabled(true);
  repaint();
}

Pose ViewerCanvasGL::getPose() const {
  Pose pose;
  pose.setRotation(rotation_);
  // This is the inverse of the setters. Translation is a negated percentage of translationScale(),
  // zoom is a percentage (1.5 gives 150), and lights are levels from 0 to 255.
  const float k = translationScale();
  pose.setXTranslation(-Maths::fround(100.0f * xTranslation_ / k));
  pose.setYTranslation(-Maths::fround(100.0f * yTranslation_ / k));
  pose.setZoom(Maths::fround(100.0f * zoom_));
  pose.setAmbientLight(Maths::fround(255.0 * ambientLight_));
  pose.setDiffuseLight(Maths::fround(255.0 * diffuseLight_));
  pose.setSpecularLight(Maths::fround(255.0 * specularLight_));
  return pose;
}

void ViewerCanvasGL::setRotation(const Vector<float>& rotation) {
  rotation_ = rotation;
  repaint();
}

void ViewerCanvasGL::setTranslation(const Vector<int>& translation) {
  const float k = translationScale();
  // A percentage of translationScale(), negated: x = 50 gives -0.5 k. getPose negates it back, so
  // a pose survives the round trip.
  xTranslation_ = -static_cast<float>(translation[0]) * k / 100.0f;
  yTranslation_ = -static_cast<float>(translation[1]) * k / 100.0f;
  projectionNeedsUpdate_ = true;
  repaint();
}

void ViewerCanvasGL::setZoom(int percent) {
  // Percentages below 1 are held at 0.01: 0 % becomes 0.01.
  setZoomFactor(std::max(static_cast<float>(percent) / 100.0f, kMinimumZoom));
  repaint();
}

void ViewerCanvasGL::setZoomFactor(float zoom) {
  // No repaint here; each caller repaints after its other changes.
  zoom_ = zoom;
  projectionNeedsUpdate_ = true;
}

void ViewerCanvasGL::setAmbientLight(int level) {
  // The level is divided by 255, so 255 is full and 0 is off. The light itself is set in the next
  // paintScene, through lightNeedsUpdate_.
  ambientLight_ = static_cast<float>(level) / 255.0f;
  lightNeedsUpdate_ = true;
  repaint();
}

void ViewerCanvasGL::setDiffuseLight(int level) {
  diffuseLight_ = static_cast<float>(level) / 255.0f;
  lightNeedsUpdate_ = true;
  repaint();
}

void ViewerCanvasGL::setSpecularLight(int level) {
  specularLight_ = static_cast<float>(level) / 255.0f;
  lightNeedsUpdate_ = true;
  repaint();
}

void ViewerCanvasGL::setBoundingBoxScaling(int percent) {
  boundingBoxScaling_ = percent;
  updateBoundingBox();
  repaint();
}

void ViewerCanvasGL::toggleBoundingBox(bool shown) {
  boundingBoxPainter_.setActive(shown);
  repaint();
}

void ViewerCanvasGL::setProjection(const ProjectionGL& projection) {
  projection_ = projection;
  projectionNeedsUpdate_ = true;
  repaint();
}

void ViewerCanvasGL::setBackground(const BackgroundGL& background) {
  background_ = background;
  const Vector<int>& c = background_.getColor();
  // The box is drawn black when any channel exceeds 126, otherwise white. Example: (100, 100, 200)
  // gives black.
  const bool light = std::max({c[0], c[1], c[2]}) > 126;
  boundingBoxPainter_.setColor(light ? Vector<int>{0, 0, 0} : Vector<int>{255, 255, 255});
  QSettings settings;
  settings.setValue(kColorKey, QColor(c[0], c[1], c[2], 255));
  settings.setValue(kGradientKey, background_.isGradientEnabled());
  repaint();
}

void ViewerCanvasGL::resetPose() {
  // Translation, rotation and zoom return to defaults; the lights are left as they are. The pose
  // is announced afterwards.
  xTranslation_ = 0;
  yTranslation_ = 0;
  rotation_ = Vector<float>{0, 0, 0};
  setZoomFactor(1.0f);
  repaint();
  announcePose();
}

void ViewerCanvasGL::setStandardPose1() { setPose(Pose::canonicalPose1()); }
void ViewerCanvasGL::setStandardPose2() { setPose(Pose::canonicalPose2()); }
void ViewerCanvasGL::setStandardPose3() { setPose(Pose::canonicalPose3()); }
void ViewerCanvasGL::setRevStandardPose1() { setPose(Pose::reverseCanonicalPose1()); }
void ViewerCanvasGL::setRevStandardPose2() { setPose(Pose::reverseCanonicalPose2()); }
void ViewerCanvasGL::setRevStandardPose3() { setPose(Pose::reverseCanonicalPose3()); }

void ViewerCanvasGL::snapshot() {
  QString name =
      VDXPrompter::current().saveFileName(this, QStringLiteral("Enter output filename"), QString(),
                                          QStringLiteral("Portable Network Graphics (*.png)"));
  if (name.isEmpty()) return;
  // The file dialog adds no suffix. The file of the fuller name is one the
  // dialog did not ask about, so replacing it is asked here.
  if (QFileInfo(name).suffix().isEmpty()) {
    name += QStringLiteral(".png");
    if (QFileInfo::exists(name) &&
        VDXPrompter::current().message(
            QMessageBox::Question, this, QString(),
            name + QStringLiteral(" already exists.\nDo you want to replace it?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return;
  }
  // The frame is grabbed without alpha, so the PNG is RGB.
  const QImage frame = grabFrameBuffer(false);
  // QSaveFile writes aside and replaces the target only on commit. A failure to open, save or
  // commit gives one message, and an uncommitted file is discarded.
  QSaveFile file(name);
  const bool written = file.open(QIODevice::WriteOnly) && frame.save(&file, "PNG") && file.commit();
  if (!written)
    VDXPrompter::current().message(QMessageBox::Critical, this, QString(),
                                   QStringLiteral("Could not write file\n\n") + name,
                                   QMessageBox::Ok, QMessageBox::NoButton, Qt::PlainText);
}

QImage ViewerCanvasGL::grabFrameBuffer(bool withAlpha) {
  // grabFramebuffer renders a frame. Without withAlpha it is converted to RGB888, dropping alpha.
  const QImage frame = grabFramebuffer();
  return withAlpha ? frame : frame.convertToFormat(QImage::Format_RGB888);
}

void ViewerCanvasGL::initializeGL() {
  VDXGuiGuard::runDeferred([&] {
    updateBoundingBox();
    GLCalls& gl = GLCalls::current();
    gl.enable(GL_LIGHTING);
    gl.lightModel(GL_LIGHT_MODEL_TWO_SIDE, 1);
    gl.enable(GL_COLOR_MATERIAL);
    // A direction along the view, given with the identity model-view, so
    // the light follows the camera.
    const GLfloat headLight[4] = {0, 0, 1, 0};
    gl.matrixMode(GL_MODELVIEW);
    gl.pushMatrix();
    gl.loadIdentity();
    gl.light(GL_LIGHT0, GL_POSITION, headLight);
    gl.popMatrix();
    gl.enable(GL_LIGHT0);
    gl.enable(GL_DEPTH_TEST);
    gl.shadeModel(GL_SMOOTH);
    // A new context has neither.
    projectionNeedsUpdate_ = true;
    lightNeedsUpdate_ = true;
  });
}

// Qt sets the whole widget as viewport before every frame; the square one
// is applied in paintGL.
void ViewerCanvasGL::resizeGL(int, int) {}

void ViewerCanvasGL::paintGL() {
  VDXGuiGuard::runDeferred([&] { paintScene(); });
}

void ViewerCanvasGL::paintScene() {
  GLCalls& gl = GLCalls::current();
  const qreal ratio = devicePixelRatioF();
  const int w = static_cast<int>(width() * ratio);
  const int h = static_cast<int>(height() * ratio);
  // The viewport is a square as large as the larger side, centred, so the aspect ratio is kept and
  // the excess falls outside the widget. Example: 800 x 600 gives viewport(0, -100, 800, 800).
  if (w > h)
    gl.viewport(0, (h - w) / 2, w, w);
  else
    gl.viewport((w - h) / 2, 0, h, h);

  // The background is drawn first. Projection and light are reloaded only when a setter, or a new
  // context, flagged them.
  background_.glDraw();
  if (projectionNeedsUpdate_) {
    updateGLProjection();
    projectionNeedsUpdate_ = false;
  }
  if (lightNeedsUpdate_) {
    updateGLLight();
    lightNeedsUpdate_ = false;
  }
  gl.matrixMode(GL_MODELVIEW);
  gl.loadIdentity();
  // Model-view: move back by the eye distance (perspective only), rotate about x, y and z, then
  // bring the scene's centre to the origin.
  if (projection_.isPerspective()) gl.translate(0, 0, -eyeDistance(projection_) * radius_);
  gl.rotate(rotation_[0], 1, 0, 0);
  gl.rotate(rotation_[1], 0, 1, 0);
  gl.rotate(rotation_[2], 0, 0, 1);
  gl.translate(-center_[0], -center_[1], -center_[2]);

  boundingBoxPainter_.glDraw();
  drawPainters(true);
  // Translucent painters draw after the opaque ones, with depth writes off. They are still hidden
  // behind opaque surfaces but do not hide one another.
  gl.depthMask(GL_FALSE);
  gl.enable(GL_BLEND);
  // The frame's alpha stays 1, so grabs of it are opaque; the colours
  // blend as with GL_ONE_MINUS_SRC_ALPHA alone.
  gl.blendFunction(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  drawPainters(false);
  gl.disable(GL_BLEND);
  gl.depthMask(GL_TRUE);
}

void ViewerCanvasGL::drawPainters(bool opaque) const {
  // Within each pass, painters draw in list order.
  for (const PainterGL<float>* painter : painters_)
    if (painter->isOpaque() == opaque) painter->glDraw();
}

void ViewerCanvasGL::updateGLProjection() {
  GLCalls& gl = GLCalls::current();
  const double r = radius_;
  const double tx = xTranslation_ * r;
  const double ty = yTranslation_ * r;
  // The half-width of the view is the radius divided by zoom: r = 6 and zoom 2 give 3. The
  // translation, in radii, shifts the window.
  const double h = r / zoom_;
  gl.matrixMode(GL_PROJECTION);
  gl.loadIdentity();
  if (projection_.isOrthographic()) {
    // The orthographic depth range is the bounding sphere, -r to r around the centre.
    gl.ortho(tx - h, tx + h, ty - h, ty + h, -r, r);
  } else {
    const double eye = eyeDistance(projection_) * r;
    gl.frustum(tx - h, tx + h, ty - h, ty + h, eye - r, eye + r);
  }
}

void ViewerCanvasGL::updateGLLight() {
  GLCalls& gl = GLCalls::current();
  // Each light is a grey of the same level in all three channels, with alpha 1.
  const GLfloat ambient[4] = {ambientLight_, ambientLight_, ambientLight_, 1};
  const GLfloat diffuse[4] = {diffuseLight_, diffuseLight_, diffuseLight_, 1};
  const GLfloat specular[4] = {specularLight_, specularLight_, specularLight_, 1};
  gl.light(GL_LIGHT0, GL_AMBIENT, ambient);
  gl.light(GL_LIGHT0, GL_DIFFUSE, diffuse);
  gl.light(GL_LIGHT0, GL_SPECULAR, specular);
}

void ViewerCanvasGL::mousePressEvent(QMouseEvent* event) {
  // Only the position is recorded; mouseMoveEvent measures its deltas from it.
  lastMousePosition_ = event->position().toPoint();
}

void ViewerCanvasGL::mouseMoveEvent(QMouseEvent* event) {
  VDXGuiGuard::run(this, [&] {
    const QPoint position = event->position().toPoint();
    const int dx = position.x() - lastMousePosition_.x();
    const int dy = position.y() - lastMousePosition_.y();
    lastMousePosition_ = position;
    // Any move marks a drag, even without buttons, so the next release repaints.
    mouseMoved_ = true;
    // Anything other than the left button alone only repaints.
    if (event->buttons() != Qt::LeftButton) {
      repaint();
      return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Modifiers must match exactly. None: dy turns about x and dx about y, at 0.25 degrees per
    // pixel. Shift: dx turns about z at 1 degree per pixel. Ctrl zooms and Alt pans; any other
    // combination only repaints.
    if (modifiers == Qt::NoModifier) {
      combineXYRotation(dy, dx);
    } else if (modifiers == Qt::ShiftModifier) {
      combineZRotation(dx);
    } else if (modifiers == Qt::ControlModifier) {
      // A drag across the full width adds 3 to the zoom; on a 600-pixel-wide canvas, dx = 100 adds
      // 0.5.
      const float zoom = zoom_ + 3.0f * static_cast<float>(dx) / static_cast<float>(width());
      setZoomFactor(std::clamp(zoom, kMinimumZoom, kWheelMaximumZoom));
    } else if (modifiers == Qt::AltModifier) {
      xTranslation_ -= static_cast<float>(dx) / static_cast<float>(width());
      // Screen y grows downwards, so its sign is the opposite of x's.
      yTranslation_ += static_cast<float>(dy) / static_cast<float>(height());
      projectionNeedsUpdate_ = true;
    } else {
      repaint();
      return;
    }
    announcePose();
    repaint();
  });
}

void ViewerCanvasGL::mouseReleaseEvent(QMouseEvent*) {
  // Only a release after a drag repaints.
  if (!mouseMoved_) return;
  mouseMoved_ = false;
  repaint();
}

void ViewerCanvasGL::mouseDoubleClickEvent(QMouseEvent*) {
  VDXGuiGuard::run(this, [&] { resetPose(); });
}

void ViewerCanvasGL::wheelEvent(QWheelEvent* event) {
  VDXGuiGuard::run(this, [&] {
    // One notch (angleDelta 120) lowers the zoom by 0.15. Rolling forward therefore zooms out,
    // within 0.01..5.
    const float zoom = zoom_ - static_cast<float>(event->angleDelta().y()) / 800.0f;
    setZoomFactor(std::clamp(zoom, kMinimumZoom, kWheelMaximumZoom));
    announcePose();
    repaint();
  });
}

void ViewerCanvasGL::combineXYRotation(int ax, int ay) {
  combineRotation(Maths::xRotationMatrix3D(Maths::toRadians(0.25f * static_cast<float>(ax))) *
                  Maths::yRotationMatrix3D(Maths::toRadians(0.25f * static_cast<float>(ay))));
}

void ViewerCanvasGL::combineZRotation(int az) {
  combineRotation(Maths::zRotationMatrix3D(Maths::toRadians(static_cast<float>(az))));
}

void ViewerCanvasGL::combineRotation(const Matrix<float>& increment) {
  // The increment is applied on top of the current rotation. The product is split back into three
  // angles, converted to degrees and passed through fround with 0.25 before being stored.
  const Matrix<float> m = increment * rotationOf(rotation_);
  float ax = 0, ay = 0, az = 0;
  Maths::decomposeRotationMatrix3D(m, ax, ay, az);
  rotation_ = Vector<float>{Maths::fround(Maths::toDegrees(ax), 0.25f),
                            Maths::fround(Maths::toDegrees(ay), 0.25f),
                            Maths::fround(Maths::toDegrees(az), 0.25f)};
}

// The pose is announced as getPose reports it, with integer percentages and levels.
void ViewerCanvasGL::announcePose() { emit poseChanged(getPose()); }
