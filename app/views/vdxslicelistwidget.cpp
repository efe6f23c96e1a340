// The list of a stack's sections.
#include "app/views/vdxslicelistwidget.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxmetatypes.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxstack.h"

namespace {

StackSlice* sliceOf(const QListWidgetItem& item) {
  return item.data(Qt::UserRole).value<StackSlice*>();
}

// A square of the given grey, outlined in black, `edge` logical pixels
// wide, drawn at the screen's pixel ratio.
QIcon squareIcon(int edge, qreal pixelRatio, int grey) {
  QPixmap pixmap(QSize(edge, edge) * pixelRatio);
  pixmap.setDevicePixelRatio(pixelRatio);
  pixmap.fill(QColor(grey, grey, grey));
  QPainter painter(&pixmap);
  painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.drawRect(QRect(QPoint(0, 0), QPoint(edge - 1, edge - 1)));
  return QIcon(pixmap);
}

}  // namespace

VDXSliceListWidget::VDXSliceListWidget(QWidget* parent)
    : QWidget(parent),
      list_(new QListWidget(this)),
      label_(new QLabel(this)),
      slider_(new QSlider(Qt::Horizontal, this)) {
  connect(list_, &QListWidget::itemSelectionChanged, this, &VDXSliceListWidget::selectionChanged);
  VDXGuiGuard::connect(list_, &QListWidget::currentRowChanged, this,
                       &VDXSliceListWidget::currentRowChange);
  VDXGuiGuard::connect(slider_, &QSlider::valueChanged, this,
                       &VDXSliceListWidget::sliderValueChange);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label_);
  layout->addWidget(list_);
  layout->addWidget(slider_);
  paintIcons();
  clear();
}

void VDXSliceListWidget::setStack(VDXStack& s) {
  clear();
  paintIcons();
  const Stack::Positions positions = s.resolvePositions();
  for (int i = s.getNumSlices() - 1; i >= 0; --i) appendRow(*s.getSlice(i), positions.relative[i]);
  slider_->setRange(0, std::max(s.getNumSlices() - 1, 0));
  slider_->setEnabled(true);
  updateLabel();
}

void VDXSliceListWidget::addSlice(StackSlice& s) {
  appendRow(s, s.getRelativePosition());
  updateLabel();
}

void VDXSliceListWidget::removeSlice(StackSlice& s) {
  delete itemOf(s);
  updateLabel();
}

void VDXSliceListWidget::clear() {
  list_->clear();
  slider_->setEnabled(false);
  {
    const QSignalBlocker blocker(slider_);
    slider_->setValue(0);
  }
  updateLabel();
}

void VDXSliceListWidget::setSelectedSlice(const StackSlice& s) {
  const QSignalBlocker blocker(this);
  const QSignalBlocker sliderBlocker(slider_);
  const int row = rowOf(s);
  if (row < 0) {
    list_->clearSelection();
    return;
  }
  // The row becomes current too: a list given the focus without a current
  // row makes its top row current, and the slider and the arrow keys would
  // follow that row. Quietly: the view's answer to a new current row (a
  // scroll and the repaint of both rows, each measuring its row's text)
  // and the list's signals are what the lines below do once, or what
  // nobody here wants. Only a list with the focus draws its current row.
  const QModelIndex index = list_->model()->index(row, 0);
  QItemSelectionModel& selection = *list_->selectionModel();
  {
    const QSignalBlocker currentBlocker(&selection);
    selection.setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  }
  if (list_->hasFocus()) list_->viewport()->update();
  // One selection change for the whole list: deselecting row by row costs
  // a selection-model update per row.
  selection.select(index, QItemSelectionModel::ClearAndSelect);
  list_->scrollToItem(list_->item(row));
  slider_->setValue(list_->count() - 1 - row);
}

std::vector<StackSlice*> VDXSliceListWidget::selectedSlices() const {
  std::vector<StackSlice*> slices;
  for (const QListWidgetItem* item : list_->selectedItems()) slices.push_back(sliceOf(*item));
  return slices;
}

void VDXSliceListWidget::currentRowChange(int row) {
  const QSignalBlocker blocker(slider_);
  slider_->setValue(list_->count() - 1 - row);
}

void VDXSliceListWidget::sliderValueChange(int value) {
  QListWidgetItem* item = list_->item(list_->count() - 1 - value);
  if (item == nullptr) return;
  list_->scrollToItem(item);
  item->setSelected(true);
}

void VDXSliceListWidget::stackRegistrationEvent(VDXStackRegistrationEvent& e) {
  VDXGuiGuard::runDeferred([&] {
    if (listsStack(e.getStack())) rebuildTexts();
  });
}

void VDXSliceListWidget::stackSliceSpacingEvent(VDXStackSliceSpacingEvent& e) {
  VDXGuiGuard::runDeferred([&] {
    if (listsStack(e.getStack())) rebuildIcons();
  });
}

void VDXSliceListWidget::stackImageCalibrationEvent(VDXStackImageCalibrationEvent& e) {
  VDXGuiGuard::runDeferred([&] {
    if (listsStack(e.getStack())) rebuildIcons();
  });
}

void VDXSliceListWidget::sliceNameEvent(VDXSliceNameEvent& e) {
  VDXGuiGuard::runDeferred([&] { rebuildRow(e.getSlice()); });
}

void VDXSliceListWidget::sliceSpacingEvent(VDXSliceSpacingEvent& e) {
  VDXGuiGuard::runDeferred([&] { rebuildRow(e.getSlice()); });
}

void VDXSliceListWidget::sliceImageCalibrationEvent(VDXSliceImageCalibrationEvent& e) {
  VDXGuiGuard::runDeferred([&] { rebuildRow(e.getSlice()); });
}

bool VDXSliceListWidget::listsStack(const VDXStack& s) const {
  if (list_->count() == 0) return false;
  const Stack* listed = sliceOf(*list_->item(0))->getStack();
  return listed == static_cast<const Stack*>(&s);
}

void VDXSliceListWidget::rebuildTexts() {
  for (int row = 0; row < list_->count(); ++row) {
    QListWidgetItem* item = list_->item(row);
    item->setText(buildSliceText(*sliceOf(*item)));
  }
}

void VDXSliceListWidget::rebuildIcons() {
  const Stack& stack = *sliceOf(*list_->item(0))->getStack();
  const Stack::Positions positions = stack.resolvePositions();
  std::unordered_map<const StackSlice*, float> relative;
  for (int i = 0; i < stack.getNumSlices(); ++i) relative[stack.getSlice(i)] = positions.relative[i];
  for (int row = 0; row < list_->count(); ++row) {
    QListWidgetItem* item = list_->item(row);
    StackSlice& slice = *sliceOf(*item);
    const auto found = relative.find(&slice);
    item->setIcon(buildSliceIcon(slice, found != relative.end() ? found->second
                                                              : slice.getRelativePosition()));
  }
}

void VDXSliceListWidget::rebuildRow(StackSlice& s) {
  QListWidgetItem* item = itemOf(s);
  if (item == nullptr) return;
  item->setText(buildSliceText(s));
  item->setIcon(buildSliceIcon(s, s.getRelativePosition()));
}

void VDXSliceListWidget::appendRow(StackSlice& s, float relativePosition) {
  // Filled before it joins the list: an item made inside its list looks
  // its row up on every change, a search through the whole list.
  auto item = std::make_unique<QListWidgetItem>(buildSliceText(s));
  item->setIcon(buildSliceIcon(s, relativePosition));
  item->setData(Qt::UserRole, QVariant::fromValue(&s));
  list_->addItem(item.release());
}

int VDXSliceListWidget::rowOf(const StackSlice& s) const {
  for (int row = 0; row < list_->count(); ++row)
    if (sliceOf(*list_->item(row)) == &s) return row;
  return -1;
}

QListWidgetItem* VDXSliceListWidget::itemOf(const StackSlice& s) const {
  return list_->item(rowOf(s));
}

QString VDXSliceListWidget::buildSliceText(const StackSlice& s) {
  const QString marker = s.getRegistration().isNull() ? QStringLiteral("- ") : QStringLiteral("R ");
  return marker + VDXShownText::name(s.getName());
}

QIcon VDXSliceListWidget::buildSliceIcon(const StackSlice& s, float relativePosition) const {
  const Stack& stack = *s.getStack();
  const bool followsDefaults = relativePosition == stack.getDefaultRelativePosition() &&
                               s.getPixelCalibration() == stack.getDefaultPixelCalibration();
  return followsDefaults ? defaultsIcon_ : ownSettingsIcon_;
}

void VDXSliceListWidget::paintIcons() {
  // The edge follows the line spacing of the default font as a painter
  // reports it, less a margin for all but the smallest fonts.
  QPixmap probe(1, 1);
  int edge = QPainter(&probe).fontMetrics().lineSpacing();
  if (edge >= 9) edge -= 8;
  const qreal ratio = devicePixelRatioF();
  defaultsIcon_ = squareIcon(edge, ratio, 255);
  ownSettingsIcon_ = squareIcon(edge, ratio, 128);
}

void VDXSliceListWidget::updateLabel() {
  label_->setText(QStringLiteral("Slices [%1]").arg(list_->count()));
}
