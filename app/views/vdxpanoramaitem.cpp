// A cell of the panorama.
#include "app/views/vdxpanoramaitem.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxpreferences.h"
#include "app/core/vdxshowntext.h"
#include "app/views/vdxdepthtext.h"
#include "app/views/vdxpanoramacanvas.h"
#include "app/views/vdxpanoramalabel.h"
#include "foundation/programerror.h"
#include "stack/stack.h"

namespace {

// Six significant digits, in the shorter of fixed or exponent form: a width of 256 stays "256",
// 12.5 stays "12.5", and 1234567 becomes "1.23457e+06".
QString number(double value) { return QString::number(value, 'g', 6); }

// "#3 - s3", "512 x 400 pixels", "256 x 200 <unit>", "Depth = 12.5 <unit>".
// Joined piece by piece: a name is text, and arg() would read "%5" in it as
// a place for the next field.
QString sectionToolTip(const StackSlice& s, int index, const QString& depth) {
  // Size2 is taken as the width and Size1 as the height, as the section view's world rectangle
  // takes them.
  const int width = s.getImageSource().getSize2();
  const int height = s.getImageSource().getSize1();
  const PixelCalibration& calibration = s.getPixelCalibration();
  // s must belong to a stack here; the one-argument setSlice has checked that before it calls.
  const QString unit = QString::fromStdString(s.getStack()->getLengthUnit().symbol());
  // Example: index 2 of an image 512 pixels wide and 400 high, with pixels 0.5 wide and 0.5 high,
  // gives "#3 - <name>", "512 x 400 pixels" and "256 x 200 <unit>".
  return QStringLiteral("#") + QString::number(index + 1) + QStringLiteral(" - ") +
         VDXShownText::name(s.getName()) + QStringLiteral("\n") + QString::number(width) +
         QStringLiteral(" x ") + QString::number(height) + QStringLiteral(" pixels\n") +
         number(width * calibration.getPixelWidth()) + QStringLiteral(" x ") +
         number(height * calibration.getPixelHeight()) + QStringLiteral(" ") + unit +
         QStringLiteral("\nDepth = ") + depth + QStringLiteral(" ") + unit;
}

}  // namespace

VDXPanoramaItem::VDXPanoramaItem(QWidget* parent)
    : QFrame(parent),
      canvas_(new VDXPanoramaCanvas(this)),
      label_(new VDXPanoramaLabel(this)),
      selected_(false) {
  // The cell filters its two children, so their presses and key presses reach the cell's own
  // handlers.
  canvas_->installEventFilter(this);
  label_->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(10);
  layout->addWidget(canvas_);
  layout->addWidget(label_);
  // The label's visibility is set before the first sizing, so the size hint counts the label only
  // when it shows.
  label_->setVisible(VDXPreferences::isPanoramaLabelEnabled());
  fitLabelAndSize();
  // showSelected is called and not setSelected: selected_ is already false, and setSelected would
  // then skip the first styling.
  showSelected(false);
}

void VDXPanoramaItem::setSlice(StackSlice& s, int index, const QString& depth) {
  // The canvas goes first: its ProgramError for a section of no VDXStack leaves the label and the
  // tool tip unchanged.
  canvas_->setSlice(s);
  label_->setSlice(s, depth);
  setToolTip(VDXShownText::toolTip(sectionToolTip(s, index, depth)));
}

void VDXPanoramaItem::setSlice(StackSlice& s) {
  const Stack* const stack = s.getStack();
  // A section without a stack gets -1, as does one whose index findSlice gives below 0.
  const int index = stack == nullptr ? -1 : stack->findSlice(s);
  if (index < 0)
    throwError<ProgramError>("void VDXPanoramaItem::setSlice(StackSlice&)",
                             "The section belongs to no open stack");
  setSlice(s, index,
           detail::depthText(stack->resolvePositions().absolute, static_cast<std::size_t>(index)));
}

StackSlice& VDXPanoramaItem::getSlice() { return canvas_->getSlice(); }

void VDXPanoramaItem::clear() { canvas_->clear(); }

void VDXPanoramaItem::setSelected(bool selected) {
  // The label's font and palette restyle it: cells given to other sections
  // as the panorama scrolls mostly keep their look.
  if (selected != selected_) showSelected(selected);
}

void VDXPanoramaItem::showSelected(bool selected) {
  selected_ = selected;
  setFrameStyle(QFrame::Panel | (selected ? QFrame::Sunken : QFrame::Raised));
  label_->setSelected(selected);
}

void VDXPanoramaItem::setCanvasMode(CanvasMode mode) { canvas_->setCanvasMode(mode); }

void VDXPanoramaItem::setThumbnailSize(const QSize& size) {
  canvas_->setThumbnailSize(size);
  fitLabelAndSize();
}

void VDXPanoramaItem::setLabelEnabled(bool on) {
  // Showing or hiding the label changes the size hint, so the cell is resized to it.
  label_->setVisible(on);
  resize(sizeHint());
}

bool VDXPanoramaItem::eventFilter(QObject* watched, QEvent* event) {
  if (watched != canvas_ && watched != label_) return QFrame::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      mousePressEvent(static_cast<QMouseEvent*>(event));
      // Returning true keeps the event from the child; events of other objects, and other event
      // types, go to the frame.
      return true;
    case QEvent::KeyPress:
      keyPressEvent(static_cast<QKeyEvent*>(event));
      return true;
    default:
      return QFrame::eventFilter(watched, event);
  }
}

void VDXPanoramaItem::mousePressEvent(QMouseEvent* event) {
  // Only the left button alone counts: a press while another button is also held does nothing.
  if (event->buttons() != Qt::LeftButton) return;
  VDXGuiGuard::run(this, [&] {
    // Qt sends a press before the double click, so a double click selects the cell first and then
    // activates it.
    if (event->type() == QEvent::MouseButtonDblClick)
      emit activated(*this);
    else
      emit selected(*this);
  });
}

void VDXPanoramaItem::keyPressEvent(QKeyEvent* event) {
  VDXGuiGuard::run(this, [&] {
    // Key_Return only: the keypad's Enter key, like every other key, emits nothing and, through
    // the filter, goes no further.
    if (event->key() == Qt::Key_Return)
      emit activated(*this);
    else if (event->key() == Qt::Key_Escape)
      emit deactivated(*this);
  });
}

void VDXPanoramaItem::fitLabelAndSize() {
  // The canvas's width includes its frame, so the label lines up with the thumbnail's outer edges.
  label_->setFixedWidth(canvas_->width());
  resize(sizeHint());
}
