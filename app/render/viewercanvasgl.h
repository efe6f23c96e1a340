// ViewerCanvasGL: the OpenGL view of every 3-D window: painters framed by
// their common box and shown under a pose, with a head light, a
// projection, a background and the outline of the box.
#pragma once

#include <QImage>
#include <QOpenGLWidget>
#include <QPoint>
#include <vector>

#include "app/render/backgroundgl.h"
#include "app/render/boundingboxpaintergl.h"
#include "app/render/projectiongl.h"
#include "numex/numexvector.h"
#include "stack/pose.h"

template <class T>
class Matrix;

// The painters are referred to, never owned: owners keep them alive while
// they are listed, remove them before destroying them, and after changing
// the list call updateBoundingBox() and repaint.
//
// The scene: centre c and radius r = 0.6 times the diagonal of the
// painters' common box (r = 1 when that is not above 0: one point, or
// empty boxes only). A point p is seen as Rx Ry Rz (p - c), the rotation
// in degrees about x, then y, then z. The view window is offset by the
// translation (in units of r) and has the half-width r / zoom; in
// perspective the eye stands (7 - s) r in front of the centre, s the
// strength, and the near and far planes enclose the sphere of radius r
// about the centre. The viewport is the square of side max(width, height)
// centred on the widget (device pixels), so the scene keeps its
// proportions and overflows the shorter side.
//
// Drawing: the background, then the outline, the opaque painters in list
// order, and the others with blending (source alpha, and the destination's
// alpha kept), without depth writes and unsorted. One head light shines
// along the view direction; its ambient, diffuse and specular levels and
// the projection are sent again only after they change.
//
// Exchange form: a Pose: rotation in degrees as held; translation in per
// cent, 100 moving the centre by the half-width plus one radius (just out
// of view); zoom in per cent; light levels 0 to 255. setZoom and
// setPose keep the zoom at 0.01 or above (setZoom(1000) gives 10); the
// wheel keeps it within 0.01 to 5, Control-drags too.
//
// The user: a left drag turns the scene about the screen axes (0.25 degree
// per pixel, angles kept on quarter degrees), Shift turns it about the
// viewing axis (1 degree per pixel), Control zooms (3 per widget width),
// Alt shifts the view; other buttons or modifiers only repaint. A wheel
// notch changes the zoom by 0.15 (forward zooms out); a double click resets
// the pose. Each of these announces the pose with poseChanged.
//
// The background is kept in the settings store ("viewerCanvas/background/
// color", "viewerCanvas/background/gradient") and read back by the next
// canvas; an unusable stored colour leaves the default. Every slot repaints
// at once (setPose once for all). GUI thread only.
class ViewerCanvasGL : public QOpenGLWidget {
  Q_OBJECT

 public:
  using Painters = std::vector<PainterGL<float>*>;

  explicit ViewerCanvasGL(QWidget* parent = nullptr);
  ~ViewerCanvasGL() override;

  // The painter list; none of these repaints or frames again.
  const Painters& getPainters() const { return painters_; }
  void setPainters(const Painters& painters) { painters_ = painters; }
  void addPainter(PainterGL<float>& painter) { painters_.push_back(&painter); }
  // Takes every entry of the painter out, the others keeping their order.
  void removePainter(PainterGL<float>& painter);
  void removePainters() { painters_.clear(); }

  // Frames the scene again from the painters' boxes: centre, radius and
  // the outline's box (enlarged by scaling - 100 per cent of its extent on
  // every side). With no painter, centre and radius stay. No repaint.
  void updateBoundingBox();

  // Rotation, zoom, then translation (converted with the pose's zoom), then
  // the three light levels, with one repaint at the end; emits nothing.
  void setPose(const Pose& pose);
  // The view as a Pose (default name, no stack).
  Pose getPose() const;

  const BackgroundGL& getBackground() const { return background_; }
  const ProjectionGL& getProjection() const { return projection_; }
  const Vector<float>& getCenter() const { return center_; }
  float getRadius() const { return radius_; }
  const BoundingBoxPainterGL<float>& getBoundingBoxPainter() const { return boundingBoxPainter_; }

  // The frame, drawn anew, in device pixels. With alpha it is the frame
  // buffer's image as it stands; without, it is opaque (RGB888), as
  // snapshots and video frames want it: blending may leave the buffer's
  // alpha below 255. A canvas never shown gives a null image.
  QImage grabFrameBuffer(bool withAlpha = false);

 public slots:
  // Schedules a repaint (update()), for callers that need not wait for it.
  void updateGL() { update(); }
  void setRotation(const Vector<float>& rotation);
  void setTranslation(const Vector<int>& translation);
  void setZoom(int percent);
  void setAmbientLight(int level);
  void setDiffuseLight(int level);
  void setSpecularLight(int level);
  void setBoundingBoxScaling(int percent);
  void toggleBoundingBox(bool shown);
  void setProjection(const ProjectionGL& projection);
  // Stores the background and its settings, and draws the outline in black
  // on a background whose largest component is above 126, in white
  // otherwise.
  void setBackground(const BackgroundGL& background);
  // Translation 0, rotation 0, zoom 1; lights, projection and background
  // stay; then poseChanged.
  void resetPose();
  // setPose with the six fixed views, light levels included.
  void setStandardPose1();
  void setStandardPose2();
  void setStandardPose3();
  void setRevStandardPose1();
  void setRevStandardPose2();
  void setRevStandardPose3();
  // Asks for a PNG file name ("Enter output filename"; ".png" is added to
  // a name without a suffix, asking before that name's file is replaced)
  // and writes the current frame there atomically, without alpha; a
  // failure shows "Could not write file" with the name and leaves any old
  // file whole.
  void snapshot();

 signals:
  void poseChanged(const Pose& pose);
  // Declared for owners; the canvas never emits them itself.
  void rotationChanged(const Vector<float>& rotation);
  void translationChanged(const Vector<int>& translation);
  void zoomChanged(int percent);

 protected:
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void paintScene();
  void updateGLProjection();
  void updateGLLight();
  void drawPainters(bool opaque) const;
  // The increment (degrees) applied on the left of the present rotation,
  // the result split into angles again and kept on quarter degrees.
  void combineRotation(const Matrix<float>& increment);
  void combineXYRotation(int ax, int ay);
  void combineZRotation(int az);
  void setZoomFactor(float zoom);
  // The factor 1 + 1 / zoom of the translation's conversion.
  float translationScale() const { return 1.0f + 1.0f / zoom_; }
  void announcePose();

  Painters painters_;
  Vector<float> center_;
  float radius_;
  int boundingBoxScaling_;
  bool projectionNeedsUpdate_;
  bool lightNeedsUpdate_;
  BackgroundGL background_;
  ProjectionGL projection_;
  BoundingBoxPainterGL<float> boundingBoxPainter_;
  Vector<float> rotation_;
  float xTranslation_;
  float yTranslation_;
  float zoom_;
  bool mouseMoved_;
  QPoint lastMousePosition_;
  float ambientLight_;
  float diffuseLight_;
  float specularLight_;
};
