// The software-painted section view.
#include "app/views/vdxslicecanvas.h"

#include <QImage>
#include <QPainter>
#include <QVector>
#include <iostream>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxmodelevent.h"
#include "app/core/vdxmodelitemevent.h"
#include "app/core/vdxsliceevent.h"
#include "app/core/vdxstack.h"
#include "app/views/vdxpainter.h"
#include "foundation/programerror.h"
#include "image/image.h"
#include "image/imagereader.h"
#include "image/imagesource.h"
#include "processing/resizexform.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

// The image's pixels as a Qt image of the same size: grey, indexed
// through its colormap, or true colour; 16-bit images through an 8-bit
// grey copy.
QImage qtImageOf(const Image& image) {
  const int width = image.getWidth();
  const int height = image.getHeight();
  const uchar* const data = image.getData();
  // The bytes per line are passed along, so rows padded past width times bytes per pixel are read
  // as the image lays them out.
  const int line = image.bytesPerLine();
  switch (image.getDepth()) {
    case 8: {
      const Colormap* const map = image.getColormap();
      if (map == nullptr || map->getSize() == 0)
        return QImage(data, width, height, line, QImage::Format_Grayscale8).copy();
      QImage indexed = QImage(data, width, height, line, QImage::Format_Indexed8).copy();
      // 256 entries, black by default: an index past the colormap's size draws black, and colormap
      // entries past 255 are left out.
      QVector<QRgb> table(256, qRgb(0, 0, 0));
      for (int k = 0; k < map->getSize() && k < 256; ++k)
        table[k] = qRgb(map->getRed()[k], map->getGreen()[k], map->getBlue()[k]);
      indexed.setColorTable(table);
      return indexed;
    }
    case 16: {
      Image grey(image);
      grey.make8bitsGrayscale();
      // The 8-bit grey copy takes the 8-bit branch above on the recursive call.
      return qtImageOf(grey);
    }
    case 24:
      return QImage(data, width, height, line, QImage::Format_RGB888).copy();
    case 32:
      // The fourth byte of each pixel is ignored.
      return QImage(data, width, height, line, QImage::Format_RGBX8888).copy();
    default:
      // Other depths give a null image, of which drawImage draws nothing.
      return QImage();
  }
}

}  // namespace

VDXSliceCanvas::VDXSliceCanvas(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setContentsMargins(1, 1, 1, 1);
}

VDXSliceCanvas::~VDXSliceCanvas() = default;

void VDXSliceCanvas::setSlice(StackSlice& slice) {
  // The same section again does nothing; changes to its image arrive as calibration events
  // instead.
  if (&slice == slice_) return;
  slice_ = &slice;
  if (isVisible()) {
    sliceChange();
    sliceRefreshPending_ = false;
  } else {
    // While hidden, the work waits for showEvent, which does it once however many sections were
    // set in between.
    sliceRefreshPending_ = true;
  }
}

void VDXSliceCanvas::clear() {
  // The image kept and its serial are dropped too, so a later section's source is read afresh; the
  // buffer stays, but paintSection fills with the window colour while there is no section.
  slice_ = nullptr;
  image_.reset();
  imageSerial_.reset();
  sliceRefreshPending_ = false;
  update();
}

void VDXSliceCanvas::setMode(CanvasMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  if (isVisible()) {
    refreshBuffer();
    update();
    modeRefreshPending_ = false;
  } else {
    modeRefreshPending_ = true;
  }
}

void VDXSliceCanvas::applyCanvasModeChange() {
  refreshBuffer();
  update();
}

QRect VDXSliceCanvas::worldRect() const {
  if (slice_ == nullptr || !slice_->hasImageSource()) return QRect();
  const ImageSource& source = slice_->getImageSource();
  // Example: 512 columns and 400 rows give QRect(0, 0, 512, 400), whose right() is 511.
  return QRect(0, 0, source.getSize2(), source.getSize1());
}

void VDXSliceCanvas::resetView() { view_ = worldRect(); }

void VDXSliceCanvas::ensureValidView(QRect& rect) const {
  const QRect world = worldRect();
  // right() minus left() is the width less one, and likewise for the rectangle, so the two offsets
  // cancel.
  const int worldWidth = world.right() - world.left();
  const int worldHeight = world.bottom() - world.top();
  const int width = rect.right() - rect.left();
  const int height = rect.bottom() - rect.top();
  // Example: world 512 wide and rect 100 wide give left limits 0 to 412, so a left of 450 becomes
  // 412; a rect wider than the world ends at 0.
  rect.moveTo(std::max(0, std::min(worldWidth - width, rect.left())),
              std::max(0, std::min(worldHeight - height, rect.top())));
}

QRect VDXSliceCanvas::displayRect() const {
  if (buffer_ == nullptr) return QRect();
  return QRect(contentsRect().topLeft(), buffer_->size());
}

std::optional<VDXWMConverter> VDXSliceCanvas::converter() const {
  const QRect world = worldRect();
  // Below 2 pixels on either side no converter is made, and the conversions below return their
  // input unchanged.
  if (buffer_ == nullptr || world.width() < 2 || world.height() < 2 || buffer_->width() < 2 ||
      buffer_->height() < 2)
    return std::nullopt;
  VDXWMConverter c;
  c.setWorld(0, 0, static_cast<unsigned int>(world.width()),
             static_cast<unsigned int>(world.height()));
  c.setModel(0, 0, static_cast<unsigned int>(buffer_->width()),
             static_cast<unsigned int>(buffer_->height()));
  return c;
}

QPoint VDXSliceCanvas::worldToBuffer(const QPoint& p) const {
  const std::optional<VDXWMConverter> c = converter();
  return c ? QPoint(c->xToModel(p.x()), c->yToModel(p.y())) : p;
}

QRect VDXSliceCanvas::worldToBuffer(const QRect& r) const {
  // Rectangles are converted corner by corner, so their size follows the scale.
  return QRect(worldToBuffer(r.topLeft()), worldToBuffer(r.bottomRight()));
}

QPoint VDXSliceCanvas::bufferToWorld(const QPoint& p) const {
  const std::optional<VDXWMConverter> c = converter();
  return c ? QPoint(c->xToWorld(p.x()), c->yToWorld(p.y())) : p;
}

QRect VDXSliceCanvas::bufferToWorld(const QRect& r) const {
  return QRect(bufferToWorld(r.topLeft()), bufferToWorld(r.bottomRight()));
}

QPoint VDXSliceCanvas::widgetToBuffer(const QPoint& p) const {
  // The widget point loses the contents' top-left and gains the buffer position of the view's
  // corner: with the contents at (2, 2) and the view at buffer (0, 0), widget (10, 10) is buffer
  // (8, 8).
  return p - contentsRect().topLeft() + worldToBuffer(view_).topLeft();
}

QRect VDXSliceCanvas::widgetToBuffer(const QRect& r) const {
  return QRect(widgetToBuffer(r.topLeft()), widgetToBuffer(r.bottomRight()));
}

QRect VDXSliceCanvas::bufferToWidget(const QRect& r) const {
  return r.translated(contentsRect().topLeft() - worldToBuffer(view_).topLeft());
}

QPoint VDXSliceCanvas::widgetToWorld(const QPoint& p) const {
  return bufferToWorld(widgetToBuffer(p));
}

QRect VDXSliceCanvas::widgetToWorld(const QRect& r) const {
  return bufferToWorld(widgetToBuffer(r));
}

QRect VDXSliceCanvas::worldToWidget(const QRect& r) const {
  return bufferToWidget(worldToBuffer(r));
}

int VDXSliceCanvas::worldToWidget(int length) const {
  const std::optional<VDXWMConverter> c = converter();
  return c ? c->lengthToModel(length) : length;
}

int VDXSliceCanvas::widgetToWorld(int length) const {
  const std::optional<VDXWMConverter> c = converter();
  return c ? c->lengthToWorld(length) : length;
}

VDXActionHistory& VDXSliceCanvas::history() {
  if (slice_ == nullptr || slice_->getStack() == nullptr)
    throwError<ProgramError>("VDXActionHistory& VDXSliceCanvas::history()",
                             "No stack shown in this canvas");
  // The reference dynamic_cast throws std::bad_cast for a stack that is no VDXStack.
  return *dynamic_cast<VDXStack&>(*slice_->getStack()).history();
}

QSize VDXSliceCanvas::computeBufferSize() const {
  // A negative contents size counts as 0 before the unsigned cast.
  unsigned int width = static_cast<unsigned int>(std::max(contentsRect().width(), 0));
  unsigned int height = static_cast<unsigned int>(std::max(contentsRect().height(), 0));
  // sizeForSize adjusts width and height in place to the section's display aspect; without an
  // image the buffer takes the whole contents rectangle.
  if (slice_ != nullptr && slice_->hasImageSource()) slice_->sizeForSize(width, height);
  return QSize(static_cast<int>(width), static_cast<int>(height));
}

void VDXSliceCanvas::resizeBuffer() {
  const QSize size = computeBufferSize();
  // A new pixmap is made only when the size changes; otherwise the old one is kept and
  // refreshBuffer draws over it.
  if (buffer_ == nullptr || buffer_->size() != size) buffer_ = std::make_unique<QPixmap>(size);
}

void VDXSliceCanvas::refreshBuffer() {
  if (buffer_ == nullptr) return;
  // Foreground puts the window colour in place of the image, Background draws no items, and any
  // other mode draws both.
  if (mode_ == CanvasMode::Foreground)
    buffer_->fill(palette().color(QPalette::Window));
  else
    refreshBufferBackground();
  if (mode_ != CanvasMode::Background) refreshBufferForeground();
}

const Image& VDXSliceCanvas::sectionImage() {
  const ImageSource& source = slice_->getImageSource();
  // The image is read into a fresh Image and kept only after the read returns, so a read that
  // throws leaves the earlier image and serial in place.
  if (image_ == nullptr || imageSerial_ != source.serial()) {
    auto image = std::make_unique<Image>();
    ImageReader().read(*image, source);
    image_ = std::move(image);
    imageSerial_ = source.serial();
  }
  return *image_;
}

void VDXSliceCanvas::refreshBufferBackground() {
  if (buffer_ == nullptr) return;
  // A null pixmap (a 0-pixel side) or a section without an image source gets the window colour.
  if (slice_ == nullptr || !slice_->hasImageSource() || buffer_->isNull()) {
    buffer_->fill(palette().color(QPalette::Window));
    return;
  }
  ResizeXForm resize(InterpolationNearest);
  // The buffer already has the section's display aspect, so the image is stretched to exactly its
  // size.
  resize.setAspectFriendly(false);
  resize.setSize(buffer_->width(), buffer_->height());
  Image scaled;
  resize.apply(scaled, sectionImage());
  QPainter painter(buffer_.get());
  painter.drawImage(0, 0, qtImageOf(scaled));
}

void VDXSliceCanvas::refreshBufferForeground() {
  const std::optional<VDXWMConverter> c = converter();
  if (slice_ == nullptr || !c) return;
  VDXPainter painter(buffer_.get());
  painter.setWMConverter(*c);
  // Items are drawn in list order, later ones over earlier ones.
  for (int i = 0; i < slice_->getNumItems(); ++i) painter.drawItem(*slice_->getItem(i));
}

void VDXSliceCanvas::sliceChange() {
  // The buffer is sized before it is drawn, and the view is reset after it; update() then
  // schedules the repaint.
  resizeBuffer();
  refreshBuffer();
  resetView();
  update();
}

void VDXSliceCanvas::sizeChange() {
  resizeBuffer();
  refreshBuffer();
  resetView();
}

void VDXSliceCanvas::paintSection(QPainter& painter) {
  const QRect contents = contentsRect();
  if (slice_ != nullptr && buffer_ != nullptr)
    painter.drawPixmap(contents.topLeft(), *buffer_, worldToBuffer(view_));
  else
    painter.fillRect(contents, palette().color(QPalette::Window));
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  // A 1-pixel pen draws a rectangle one pixel wider and taller than the QRect, hence the shrink by
  // one on the right and bottom, which keeps the outline inside the contents.
  painter.drawRect(contents.adjusted(0, 0, -1, -1));
}

void VDXSliceCanvas::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  // As the class says, an error raised here is shown in the Error box after the handler.
  VDXGuiGuard::runDeferred([&] {
    QPainter painter(this);
    paintSection(painter);
  });
}

void VDXSliceCanvas::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  VDXGuiGuard::runDeferred([&] {
    // A pending section change is left to showEvent, whose sliceChange sizes the buffer anyway.
    if (slice_ != nullptr && !sliceRefreshPending_) sizeChange();
  });
}

void VDXSliceCanvas::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  VDXGuiGuard::runDeferred([&] {
    if (sliceRefreshPending_) {
      sliceRefreshPending_ = false;
      // sliceChange redraws in the current mode, so a pending mode change is settled by it too.
      modeRefreshPending_ = false;
      sliceChange();
    } else if (modeRefreshPending_) {
      modeRefreshPending_ = false;
      refreshBuffer();
      update();
    }
  });
}

void VDXSliceCanvas::sliceImageCalibrationEvent(VDXSliceImageCalibrationEvent& event) {
  VDXGuiGuard::runDeferred([&] {
    if (&event.getSlice() != slice_) return;
    // An image or calibration change of another section is ignored; for this one, hidden, the
    // rebuild waits for the next show.
    if (isVisible())
      sliceChange();
    else
      sliceRefreshPending_ = true;
  });
}

void VDXSliceCanvas::modelEvent(const Model& model) {
  VDXGuiGuard::runDeferred([&] {
    if (slice_ == nullptr) return;
    for (int i = 0; i < model.getNumItems(); ++i)
      if (model.getItem(i)->getSlice() == slice_) {
        refreshBuffer();
        update();
        return;
      }
  });
}

void VDXSliceCanvas::itemEvent(const ModelItem& item) {
  VDXGuiGuard::runDeferred([&] {
    // Items of other sections, or no section shown, leave the buffer as it is.
    if (slice_ == nullptr || item.getSlice() != slice_) return;
    refreshBuffer();
    update();
  });
}

// Deletion and property changes of a model go through modelEvent, which checks every item of the
// model.
void VDXSliceCanvas::modelDeleteEvent(VDXModelDeleteEvent& event) { modelEvent(event.getModel()); }
void VDXSliceCanvas::modelPropertiesEvent(VDXModelPropertiesEvent& event) {
  modelEvent(event.getModel());
}
void VDXSliceCanvas::modelItemCreateEvent(VDXModelItemCreateEvent& event) {
  // Every item event goes through itemEvent, which checks the item's own section.
  itemEvent(event.getItem());
}
void VDXSliceCanvas::modelItemDeleteEvent(VDXModelItemDeleteEvent& event) {
  itemEvent(event.getItem());
}
void VDXSliceCanvas::modelItemVertexEvent(VDXModelItemVertexEvent& event) {
  itemEvent(event.getItem());
}
void VDXSliceCanvas::modelItemAttributeEvent(VDXModelItemAttributeEvent& event) {
  itemEvent(event.getItem());
}
void VDXSliceCanvas::modelItemSelectEvent(VDXModelItemSelectEvent& event) {
  itemEvent(event.getItem());
}
void VDXSliceCanvas::modelItemConvertEvent(VDXModelItemConvertEvent& event) {
  itemEvent(event.getItem());
}

void VDXSliceCanvas::print(const std::string& text) const {
  std::cout << "void VDXSliceCanvas::print()\n" << text << '\n';
  std::cout << "width " << contentsRect().width() << '\n';
  std::cout << "height " << contentsRect().height() << '\n';
  if (buffer_ != nullptr)
    std::cout << "buffer width " << buffer_->width() << '\n'
              << "buffer height " << buffer_->height() << '\n';
  else
    std::cout << "no buffer\n";
  // The view is printed in world pixels.
  std::cout << "view_rect\n"
            << "  x: " << view_.x() << '\n'
            << "  y: " << view_.y() << '\n'
            << "  w: " << view_.width() << '\n'
            << "  h: " << view_.height() << '\n';
  std::cout << "void VDXSliceCanvas::print() done\n";
}
