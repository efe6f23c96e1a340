// The registration window's view of a section over its predecessor.
#include "app/registration/vdxregistrationcanvas.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <string>

#include "app/core/vdxguiguard.h"
#include "app/views/vdxpainter.h"
#include "image/image.h"
#include "numeric/maths.h"
#include "processing/meanfilter.h"
#include "processing/resizexform.h"
#include "stack/stackslice.h"

namespace {

// Converts the atan2 differences of a rotation drag from radians to degrees.
constexpr double radiansToDegrees = 180.0 / 3.14159265358979323846;

// A 256-entry palette for the Indexed8 display image: index i shows as the opaque grey of level i.
QVector<QRgb> greyTable() {
  QVector<QRgb> table(256);
  for (int i = 0; i < 256; ++i) table[i] = qRgba(i, i, i, 255);
  return table;
}

// A display side: the physical length over the common factor, halves up,
// between 1 and the limit (also for a factor that is 0 or not finite).
int displaySide(double physical, double factor, int limit) {
  // Adding 0.5 before floor rounds halves up: a length of 1001 over a factor of 2 gives 500.5,
  // then 501.
  const double side = std::floor(physical / factor + 0.5);
  // The negated test also sends NaN to 1, since NaN compares false.
  if (!(side >= 1.0)) return 1;
  // An infinite quotient, from a factor of 0, lands here and gives the limit.
  return side >= limit ? std::max(1, limit) : static_cast<int>(side);
}

// QRect's right and bottom are inclusive: left 0 and width 101 give right 100 and centre 50.
QPoint centreOf(const QRect& r) {
  return QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
}

QPoint roundedMidpoint(const QPoint& a, const QPoint& b) {
  return QPoint(Maths::fround((a.x() + b.x()) / 2.0), Maths::fround((a.y() + b.y()) / 2.0));
}

}  // namespace

VDXRegistrationCanvas::VDXRegistrationCanvas(QWidget* parent)
    : QFrame(parent),
      current_(nullptr),
      previous_(nullptr),
      canvasMode_(CanvasMode::Allground),
      scale_(80),
      framesEnabled_(false),
      angle_(0.0),
      drag_(Drag::None),
      updating_(false) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setContentsMargins(10, 10, 10, 10);
  // The display image exists from the start, at least 1 by 1, before any resize event.
  resizeDisplayImage();
}

VDXRegistrationCanvas::~VDXRegistrationCanvas() = default;

void VDXRegistrationCanvas::setSlice(StackSlice& slice) {
  // The same section again keeps its images and is not rebuilt.
  if (&slice == current_) return;
  clear(false);
  current_ = &slice;
  // The background is always the section's predecessor.
  previous_ = &slice.prevSlice();
  updateImages();
}

void VDXRegistrationCanvas::clear(bool repaint) {
  // Since buildImage compares current_ after each progress message, a clear during a rebuild makes
  // it give up.
  foreground_.reset();
  background_.reset();
  current_ = nullptr;
  previous_ = nullptr;
  if (repaint) this->repaint();
}

void VDXRegistrationCanvas::refresh() {
  updateImages();
  repaint();
}

void VDXRegistrationCanvas::setRegistration(const Registration& r) {
  // The registration is kept in display pixels, while angle_ keeps the unquantised angle that
  // rotation drags accumulate.
  registration_ = toModel(r);
  angle_ = r.getRotationAngle();
  repaint();
}

void VDXRegistrationCanvas::setScale(unsigned int scale) {
  if (scale == scale_) return;
  scale_ = scale;
  if (current_ == nullptr) return;
  // The shifts go back to section pixels before updateImages changes the converters, then are
  // converted with the new ones, so the shift in section pixels survives the new scale.
  const Registration world = toWorld(registration_);
  updateImages();
  registration_ = toModel(world);
  repaint();
}

QSize VDXRegistrationCanvas::maxImageSize() const {
  // The virtual geometry spans every screen of the desktop: 1920 by 1080 at a scale of 80 gives
  // 1536 by 864.
  const QSize desktop = QGuiApplication::primaryScreen()->virtualGeometry().size();
  return QSize(Maths::fround(desktop.width() * scale_ / 100.0),
               Maths::fround(desktop.height() * scale_ / 100.0));
}

float VDXRegistrationCanvas::actualAngle(float a) {
  // The small bias keeps a tenth that float stores just below itself.
  return std::floor(a * 10.0f + 0.001f) / 10.0f;
}

int VDXRegistrationCanvas::filterHalfSize(int loadedWidth, int displayWidth) {
  // A section loaded 4000 wide and shown 500 wide gives 0.5 times 8, so a half size of 4; std::max
  // avoids dividing by zero.
  return Maths::fround(0.5 * loadedWidth / std::max(1, displayWidth));
}

void VDXRegistrationCanvas::setCanvasMode(CanvasMode mode) {
  if (mode == canvasMode_) return;
  canvasMode_ = mode;
  // The Foreground mode builds no images, so leaving it builds them only when they are missing.
  if (mode != CanvasMode::Foreground && foreground_ == nullptr) updateImages();
  repaint();
}

void VDXRegistrationCanvas::setTransparencyMode(ImageTransparencyMode mode) {
  if (mode == composer_.getMode()) return;
  composer_.setMode(mode);
  repaint();
}

void VDXRegistrationCanvas::setFramesEnabled(bool on) {
  if (on == framesEnabled_) return;
  framesEnabled_ = on;
  repaint();
}

void VDXRegistrationCanvas::updateImages() {
  updating_ = true;
  // The guard clears updating_ on every return and on exceptions, so drawImages is never left
  // blocked.
  const auto done = qScopeGuard([this] { updating_ = false; });
  foreground_.reset();
  background_.reset();
  // Without sections, the converters keep their earlier windows.
  if (current_ == nullptr || previous_ == nullptr) return;
  const StackSlice& foreground = *current_;
  const StackSlice& background = *previous_;

  const QSize box = maxImageSize();
  const ImageSource& fs = foreground.getImageSource();
  const ImageSource& bs = background.getImageSource();
  // getSize2 goes in the width place and getSize1 in the height place.
  foregroundConverter_.setWorld(0, 0, static_cast<unsigned>(fs.getSize2()),
                                static_cast<unsigned>(fs.getSize1()));
  backgroundConverter_.setWorld(0, 0, static_cast<unsigned>(bs.getSize2()),
                                static_cast<unsigned>(bs.getSize1()));
  const PixelCalibration& fc = foreground.getPixelCalibration();
  const PixelCalibration& bc = background.getPixelCalibration();
  const double fw = double(fs.getSize2()) * fc.getPixelWidth();
  const double fh = double(fs.getSize1()) * fc.getPixelHeight();
  const double bw = double(bs.getSize2()) * bc.getPixelWidth();
  const double bh = double(bs.getSize1()) * bc.getPixelHeight();
  // m is the physical length per display pixel: the largest of the four ratios, so both sections
  // fit the box at one common scale. With a box of 1536 by 864, a foreground of 3000 by 2000 and a
  // background of 2000 by 2000, m is 2000/864, giving 1296 by 864 and 864 by 864.
  const double m = std::max({fw / box.width(), fh / box.height(), bw / box.width(),
                             bh / box.height()});
  const QSize foregroundSize(displaySide(fw, m, box.width()), displaySide(fh, m, box.height()));
  const QSize backgroundSize(displaySide(bw, m, box.width()), displaySide(bh, m, box.height()));
  foregroundConverter_.setModel(0, 0, static_cast<unsigned>(foregroundSize.width()),
                                static_cast<unsigned>(foregroundSize.height()));
  backgroundConverter_.setModel(0, 0, static_cast<unsigned>(backgroundSize.width()),
                                static_cast<unsigned>(backgroundSize.height()));
  // The items-only mode needs the converters but no images.
  if (canvasMode_ == CanvasMode::Foreground) return;

  // The section shown when the rebuild began, so a failure after a clear or a new section is not
  // reported.
  const StackSlice* const shown = current_;
  std::string loading = foreground.getName();
  try {
    std::unique_ptr<Image> f;
    std::unique_ptr<Image> b;
    // Both images are built in locals and moved in only when both succeed, so the canvas holds
    // both images or none.
    if (!buildImage(foreground, foregroundSize, "foreground", f)) return;
    // The name is updated before the background loads, so an error names the section being read
    // when it failed.
    loading = background.getName();
    if (!buildImage(background, backgroundSize, "background", b)) return;
    foreground_ = std::move(f);
    background_ = std::move(b);
    notifyProgressed(std::string());
  } catch (...) {
    // Every exception is caught here, so a failed rebuild leaves the canvas without images instead
    // of propagating.
    const std::string why = VDXGuiGuard::describeCurrentException().toStdString();
    if (current_ == shown)
      notifyProgressed("Cannot load image of slice " + loading + ": " + why);
  }
}

bool VDXRegistrationCanvas::buildImage(const StackSlice& slice, const QSize& displaySize,
                                       const char* which, std::unique_ptr<Image>& image) {
  const StackSlice* const shown = current_;
  const std::string name = std::string(which) + " slice image...";
  // Progress monitors may process GUI events, so the section can be cleared while this call runs;
  // each step checks current_ afterwards.
  notifyProgressed("Loading " + name);
  if (current_ != shown) return false;
  image = std::make_unique<Image>();
  slice.load(*image);
  image->make8bitsGrayscale();
  notifyProgressed("Low-pass filtering " + name);
  if (current_ != shown) return false;
  MeanFilter filter;
  // The mean filter smooths over about half the reduction factor, so the nearest-neighbour
  // reduction below drops pixels that were already averaged.
  filter.setHalfSize(filterHalfSize(image->getWidth(), displaySize.width()));
  filter.apply(*image);
  notifyProgressed("Resizing " + name);
  if (current_ != shown) return false;
  ResizeXForm resize(InterpolationNearest);
  // Aspect keeping is off, so the image takes exactly displaySize, the same size as its
  // converter's model window.
  resize.setAspectFriendly(false);
  resize.setSize(displaySize.width(), displaySize.height());
  resize.apply(*image);
  return true;
}

void VDXRegistrationCanvas::resizeDisplayImage() {
  // expandedTo keeps the image at least 1 by 1 when the contents are empty.
  display_ = QImage(contentsRect().size().expandedTo(QSize(1, 1)), QImage::Format_Indexed8);
  display_.setColorTable(greyTable());
}

void VDXRegistrationCanvas::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  resizeDisplayImage();
}

void VDXRegistrationCanvas::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  // The image painter sits in its own block, so it is closed before drawItems opens its own
  // painters on the same widget.
  VDXGuiGuard::runDeferred([this] {
    {
      QPainter painter(this);
      drawImages(painter);
    }
    // The Background mode hides the items.
    if (canvasMode_ != CanvasMode::Background) drawItems();
    QPainter border(this);
    border.setPen(QPen(Qt::black, 1));
    border.setBrush(Qt::NoBrush);
    border.drawRect(contentsRect().adjusted(0, 0, -1, -1));
  });
}

void VDXRegistrationCanvas::drawImages(QPainter& painter) {
  // During a rebuild, progress messages can trigger a repaint; updating_ makes it skip the
  // half-built images.
  if (current_ == nullptr || previous_ == nullptr || !hasImages() || updating_) return;
  const QRect contents = contentsRect();
  // The centre is in contents coordinates, which is why contents.topLeft() is added when frames
  // are drawn.
  const QPoint centre((contents.right() - contents.left()) / 2,
                      (contents.bottom() - contents.top()) / 2);
  const QPoint backgroundOffset = centre - centreOf(backgroundConverter_.getModel());
  const QRect foregroundModel = foregroundConverter_.getModel();
  const QPoint shift(registration_.getHorShift(), registration_.getVerShift());
  // Both display images are centred on the contents, and the foreground is then moved by the shift
  // in display pixels.
  const QPoint foregroundOffset = centre - centreOf(foregroundModel) + shift;
  const float angle = actualAngle(static_cast<float>(angle_));
  // The display image is composed only in the modes that show images.
  if (canvasMode_ != CanvasMode::Foreground)
    composer_.compose(display_, *background_, *foreground_, shift, angle);

  painter.setClipRect(contents);
  if (canvasMode_ == CanvasMode::Foreground)
    painter.fillRect(contents, Qt::white);
  else
    painter.drawImage(contents.topLeft(), display_);
  if (framesEnabled_)
    drawFrames(painter, backgroundOffset + contents.topLeft(),
               VDXRegistrationComposer::turnedCorners(foregroundModel.size(), angle)
                   .translated(foregroundOffset + contents.topLeft()));
}

// The background frame is green and the foreground's turned outline blue; dashed lines mark the
// centre lines of each.
void VDXRegistrationCanvas::drawFrames(QPainter& painter, const QPoint& backgroundOffset,
                                       const QPolygon& foreground) {
  const QRect background = backgroundConverter_.getModel().translated(backgroundOffset);
  const int middleX = (background.left() + background.right()) / 2;
  const int middleY = (background.top() + background.bottom()) / 2;
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::green, 1, Qt::SolidLine));
  painter.drawRect(background);
  painter.setPen(QPen(Qt::green, 1, Qt::DashLine));
  painter.drawLine(middleX, background.top(), middleX, background.bottom());
  painter.drawLine(background.left(), middleY, background.right(), middleY);
  painter.setPen(QPen(Qt::blue, 1, Qt::SolidLine));
  painter.drawPolygon(foreground);
  painter.setPen(QPen(Qt::blue, 1, Qt::DashLine));
  // These join the midpoints of opposite sides (0–1 with 2–3, 0–3 with 1–2), so the foreground's
  // centre lines turn with it.
  painter.drawLine(roundedMidpoint(foreground[0], foreground[1]),
                   roundedMidpoint(foreground[2], foreground[3]));
  painter.drawLine(roundedMidpoint(foreground[0], foreground[3]),
                   roundedMidpoint(foreground[1], foreground[2]));
}

void VDXRegistrationCanvas::drawItems() {
  // previous_ is set together with current_, so testing one covers both.
  if (current_ == nullptr) return;
  const QPoint centre = contentsCentre();
  // The background items are drawn unturned at the background's centring offset; the foreground
  // items get the shift and the registration's quantised angle.
  drawSliceItems(*previous_, backgroundConverter_,
                 centre - centreOf(backgroundConverter_.getModel()), 0.0f);
  drawSliceItems(*current_, foregroundConverter_,
                 centre - centreOf(foregroundConverter_.getModel()) +
                     QPoint(registration_.getHorShift(), registration_.getVerShift()),
                 registration_.getRotationAngle());
}

void VDXRegistrationCanvas::drawSliceItems(const StackSlice& slice,
                                           const VDXWMConverter& converter,
                                           const QPoint& translation, float rotation) {
  VDXPainter painter(this);
  painter.setClipRect(contentsRect());
  painter.setWMConverter(converter);
  painter.setTranslation(translation);
  painter.setRotation(rotation);
  for (int i = 0; i < slice.getNumItems(); ++i) painter.drawItem(*slice.getItem(i));
}

QPoint VDXRegistrationCanvas::contentsCentre() const { return centreOf(contentsRect()); }

void VDXRegistrationCanvas::mousePressEvent(QMouseEvent* event) {
  // The test needs an exact match: with both buttons pressed, neither branch runs and drag_ is
  // left unchanged.
  if (event->buttons() == Qt::LeftButton)
    drag_ = Drag::Shift;
  else if (event->buttons() == Qt::RightButton)
    drag_ = Drag::Rotate;
  // last_ is reset on every press, so each drag starts from the press position.
  last_ = event->position().toPoint();
}

void VDXRegistrationCanvas::mouseMoveEvent(QMouseEvent* event) {
  VDXGuiGuard::run(this, [&] {
    const QPoint at = event->position().toPoint();
    if (drag_ == Drag::Shift) {
      // The mouse delta in widget pixels is added to the shift, which is held in display pixels.
      registration_.setHorShift(registration_.getHorShift() + at.x() - last_.x());
      registration_.setVerShift(registration_.getVerShift() + at.y() - last_.y());
      last_ = at;
    } else if (drag_ == Drag::Rotate) {
      // The rotation turns about the foreground's centre, which is the contents centre plus the
      // shift.
      const QPoint centre =
          contentsCentre() + QPoint(registration_.getHorShift(), registration_.getVerShift());
      const float before = actualAngle(static_cast<float>(angle_));
      // The angle grows by the change of the pointer's bearing around that centre: moving from the
      // right of it to just below it adds 90 degrees, with y pointing down.
      angle_ += (std::atan2(at.y() - centre.y(), at.x() - centre.x()) -
                 std::atan2(last_.y() - centre.y(), last_.x() - centre.x())) *
                radiansToDegrees;
      // Each step changes the angle by less than 360 degrees, so one correction brings it back
      // into [0, 360).
      if (angle_ >= 360.0) angle_ -= 360.0;
      if (angle_ < 0.0) angle_ += 360.0;
      last_ = at;
      const float after = actualAngle(static_cast<float>(angle_));
      // The return leaves the lambda before emitRegistration, so turns smaller than a tenth emit
      // nothing, while shift steps always emit.
      if (after == before) return;
      registration_.setRotationAngle(after);
    }
    emitRegistration();
  });
}

// The registration is emitted in section-image pixels.
void VDXRegistrationCanvas::emitRegistration() { emit registrationChanged(toWorld(registration_)); }

Registration VDXRegistrationCanvas::toModel(const Registration& r) const {
  return convertShifts(r, &WMConverter::xToModel, &WMConverter::yToModel);
}

Registration VDXRegistrationCanvas::toWorld(const Registration& r) const {
  return convertShifts(r, &WMConverter::xToWorld, &WMConverter::yToWorld);
}

Registration VDXRegistrationCanvas::convertShifts(const Registration& r, Conversion x,
                                                  Conversion y) const {
  // Both axes use the foreground converter; the angle and everything other than the shifts are
  // copied unchanged.
  const VDXWMConverter& c = foregroundConverter_;
  Registration converted(r);
  if (c.getWorldWidth() >= 2 && c.getModelWidth() >= 2) converted.setHorShift((c.*x)(r.getHorShift()));
  if (c.getWorldHeight() >= 2 && c.getModelHeight() >= 2)
    converted.setVerShift((c.*y)(r.getVerShift()));
  return converted;
}
