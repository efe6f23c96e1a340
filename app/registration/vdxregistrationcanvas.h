// VDXRegistrationCanvas: the view of the registration window: a section
// superposed on its predecessor at one physical scale, their items, and
// the foreground shifted with the left mouse button and turned with the
// right one.
#pragma once

#include <QFrame>
#include <QImage>
#include <QPoint>
#include <memory>

#include "app/core/canvasmode.h"
#include "app/registration/vdxregistrationcomposer.h"
#include "app/views/vdxwmconverter.h"
#include "foundation/progresssubject.h"
#include "stack/registration.h"

class Image;
class StackSlice;

// Each section has a converter whose world window is its image source's
// pixel grid and whose model window its display image here; both display
// images show the same length per pixel, the larger section just fitting
// scale per cent of the desktop. The canvas keeps its registration in
// display pixels and emits it in section-image pixels (registrationChanged)
// after every drag step that changes it; the angle is quantised down to a
// tenth of a degree (actualAngle) whenever it is emitted or composed.
//
// Images are rebuilt when the section or the scale changes, when a mode
// with images is chosen after items only, and on refresh(); each rebuild
// reports its steps as progress messages to the monitors (the window's
// status bar, which processes GUI events). A section cleared meanwhile
// (clear, as when its stack closes) stops the rebuild at the next step
// without touching the section again. An image that cannot be read leaves
// the canvas without images and reports "Cannot load image of slice
// <name>: <error>". Painting before both images exist, or while they are
// rebuilt, draws the items and the border only. GUI thread only.
class VDXRegistrationCanvas : public QFrame, public ProgressSubject {
  Q_OBJECT

 public:
  explicit VDXRegistrationCanvas(QWidget* parent);
  ~VDXRegistrationCanvas() override;

  // A section other than the current one: clears, takes it and its
  // predecessor, rebuilds the images.
  void setSlice(StackSlice& slice);
  // Forgets both sections and images; repaints when asked.
  void clear(bool repaint);
  // Rebuilds the images, then repaints.
  void refresh();
  // r in section-image pixels.
  void setRegistration(const Registration& r);
  // In per cent of the desktop; keeps the registration in section pixels.
  void setScale(unsigned int scale);
  unsigned int getScale() const { return scale_; }
  // The desktop size times the scale, halves rounded up.
  QSize maxImageSize() const;
  // floor(a 10 + 0.001) / 10 in single precision: every tenth in
  // [-360, 360] maps to itself, anything between two tenths to the lower.
  static float actualAngle(float a);

  // The mean filter's half size for a section loaded `loadedWidth` wide and
  // shown `displayWidth` wide: half the reduction, rounded half up.
  static int filterHalfSize(int loadedWidth, int displayWidth);

  const VDXWMConverter& foregroundConverter() const { return foregroundConverter_; }
  const VDXWMConverter& backgroundConverter() const { return backgroundConverter_; }
  bool hasImages() const { return foreground_ != nullptr && background_ != nullptr; }

 public slots:
  void setCanvasMode(CanvasMode mode);
  void setTransparencyMode(ImageTransparencyMode mode);
  void setFramesEnabled(bool on);

 signals:
  void registrationChanged(const Registration& r);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class Drag { None, Shift, Rotate };

  void updateImages();
  // Loads, filters and reduces one section's image; false when the section
  // was cleared meanwhile.
  bool buildImage(const StackSlice& slice, const QSize& displaySize, const char* which,
                  std::unique_ptr<Image>& image);
  void resizeDisplayImage();
  void drawImages(QPainter& painter);
  void drawFrames(QPainter& painter, const QPoint& backgroundOffset, const QPolygon& foreground);
  void drawItems();
  void drawSliceItems(const StackSlice& slice, const VDXWMConverter& converter,
                      const QPoint& translation, float rotation);
  void emitRegistration();
  QPoint contentsCentre() const;
  // The converter's conversions, with the shifts kept as they are along an
  // axis where a window is narrower than 2 pixels.
  Registration toModel(const Registration& r) const;
  Registration toWorld(const Registration& r) const;
  using Conversion = int (WMConverter::*)(int) const;
  Registration convertShifts(const Registration& r, Conversion x, Conversion y) const;

  StackSlice* current_;
  StackSlice* previous_;
  std::unique_ptr<Image> foreground_;
  std::unique_ptr<Image> background_;
  VDXWMConverter foregroundConverter_;
  VDXWMConverter backgroundConverter_;
  QImage display_;
  Registration registration_;
  CanvasMode canvasMode_;
  unsigned int scale_;
  bool framesEnabled_;
  VDXRegistrationComposer composer_;
  double angle_;
  Drag drag_;
  QPoint last_;
  bool updating_;
};
