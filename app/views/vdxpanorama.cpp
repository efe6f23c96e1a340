// The panorama of a stack's sections.
#include "app/views/vdxpanorama.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "app/core/vdxguiguard.h"
#include "app/core/vdximageproxy.h"
#include "app/core/vdxpreferences.h"
#include "app/core/vdxstack.h"
#include "app/views/vdxpanoramacanvas.h"
#include "app/views/vdxpanoramaitem.h"
#include "app/views/vdxslicewidget.h"

namespace {

// Thumbnail edges, in logical pixels: multiples of the step from the
// smallest to the largest when started at 256.
constexpr int thumbnailStep = 64;
constexpr int smallestThumbnail = 64;
constexpr int largestThumbnail = 512;

// How long the first image of a group waits for the next ones before the
// group is drawn, in milliseconds: each repaint composes the whole window,
// and on a fast disk images arrive every few milliseconds.
constexpr int thumbnailGrouping = 100;

}  // namespace

VDXPanorama::VDXPanorama(QWidget* parent)
    : QScrollArea(parent),
      thumbnailTimer_(new QTimer(this)),
      selectedItem_(nullptr),
      mainWidget_(new QWidget),
      spacing_(10),
      thumbnailSize_(256),
      canvasMode_(CanvasMode::Allground),
      stack_(nullptr),
      slice_(nullptr),
      stackChangePending_(false),
      sliceChangePending_(false) {
  setWidget(mainWidget_);
  thumbnailTimer_->setObjectName(QStringLiteral("thumbnailTimer"));
  thumbnailTimer_->setSingleShot(true);
  thumbnailTimer_->setInterval(thumbnailGrouping);
  VDXGuiGuard::connect(thumbnailTimer_, &QTimer::timeout, this, &VDXPanorama::updateItemsInView,
                       VDXGuiGuard::Report::Deferred);
  VDXGuiGuard::connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
                       &VDXPanorama::updateItemsInView, VDXGuiGuard::Report::Deferred);
  VDXGuiGuard::connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
                       &VDXPanorama::updateItemsInView, VDXGuiGuard::Report::Deferred);
  hide();
}

VDXPanorama::~VDXPanorama() { destroyItems(); }

void VDXPanorama::setStack(VDXStack& s) {
  if (&s == stack_) return;
  stack_ = &s;
  stackChangePending_ = !isVisible();
  if (!stackChangePending_) applyStackChange();
}

void VDXPanorama::setSlice(Slice& s) {
  if (&s == slice_) return;
  slice_ = &s;
  sliceChangePending_ = !isVisible();
  if (!sliceChangePending_) applySliceChange();
}

void VDXPanorama::clear() {
  stack_ = nullptr;
  slice_ = nullptr;
  stackChangePending_ = false;
  sliceChangePending_ = false;
  if (selectedItem_ != nullptr) selectedItem_->setSelected(false);
  selectedItem_ = nullptr;
  releaseViews();
  for (VDXPanoramaItem* item : items_) {
    item->clear();
    item->hide();
  }
  resizeMainWidget();
  updateItemsInView();
}

void VDXPanorama::setCanvasMode(CanvasMode mode) {
  if (mode == canvasMode_) return;
  canvasMode_ = mode;
  for (VDXPanoramaItem* item : items_) item->setCanvasMode(mode);
}

void VDXPanorama::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  VDXGuiGuard::runDeferred([&] {
    if (stackChangePending_) {
      stackChangePending_ = false;
      applyStackChange();
    }
    if (sliceChangePending_) {
      sliceChangePending_ = false;
      applySliceChange();
    }
  });
}

void VDXPanorama::keyPressEvent(QKeyEvent* event) {
  VDXGuiGuard::run(this, [&] {
    if (event->key() != Qt::Key_L) return;
    if (event->modifiers() & Qt::ShiftModifier)
      increaseThumbnailSize();
    else
      decreaseThumbnailSize();
  });
  event->ignore();
}

void VDXPanorama::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  VDXGuiGuard::runDeferred([&] {
    resizeMainWidget();
    placeItems();
  });
}

void VDXPanorama::selectItem(VDXPanoramaItem& item) {
  if (&item == selectedItem_) return;
  if (selectedItem_ != nullptr) selectedItem_->setSelected(false);
  selectedItem_ = &item;
  item.setSelected(true);
  ensureItemVisible(&item);
  emit sliceSelected(item.getSlice());
}

void VDXPanorama::activateItem(VDXPanoramaItem& item) {
  selectItem(item);
  emit sliceActivated(item.getSlice());
}

void VDXPanorama::deactivateItem(VDXPanoramaItem& item) { emit sliceDeactivated(item.getSlice()); }

void VDXPanorama::ensureItemVisible(VDXPanoramaItem* item) {
  ensureVisible(item->x() + item->width() / 2, item->y() + item->height() / 2, 50, 50);
}

void VDXPanorama::increaseThumbnailSize() {
  if (thumbnailSize_ < largestThumbnail) setThumbnailSize(thumbnailSize_ + thumbnailStep);
}

void VDXPanorama::decreaseThumbnailSize() {
  if (thumbnailSize_ > smallestThumbnail) setThumbnailSize(thumbnailSize_ - thumbnailStep);
}

void VDXPanorama::setThumbnailSize(int edge) {
  thumbnailSize_ = edge;
  for (VDXPanoramaItem* item : items_) item->setThumbnailSize(QSize(edge, edge));
  resizeMainWidget();
  placeItems();
}

void VDXPanorama::stackSliceSpacingEvent(VDXStackSliceSpacingEvent& e) {
  VDXGuiGuard::runDeferred([&] {
    if (!stackChangePending_ && isShownStack(&e.getStack())) assignItems();
  });
}

void VDXPanorama::sliceNameEvent(VDXSliceNameEvent& e) {
  VDXGuiGuard::runDeferred([&] {
    StackSlice& slice = e.getSlice();
    if (stackChangePending_ || !isShownStack(slice.getStack())) return;
    const int index = stack_->findSlice(slice);
    if (index >= 0 && index < static_cast<int>(items_.size()))
      items_[index]->setSlice(slice, index, slice.getAbsolutePosition());
  });
}

void VDXPanorama::preferencesEvent(VDXPreferencesEvent&) {
  VDXGuiGuard::runDeferred([&] {
    for (VDXPanoramaItem* item : items_)
      item->setLabelEnabled(VDXPreferences::isPanoramaLabelEnabled());
    if (items_.empty()) return;
    placeItems();
    resizeMainWidget();
  });
}

bool VDXPanorama::isShownStack(const Stack* s) const {
  return stack_ != nullptr && s == static_cast<const Stack*>(stack_);
}

void VDXPanorama::applyStackChange() {
  buildItems();
  resizeMainWidget();
  placeItems();
  assignItems();
  // The images the server already holds arrived during the assignment.
  updateItemsInView();
}

void VDXPanorama::applySliceChange() {
  if (stack_ == nullptr || slice_ == nullptr) return;
  const int count = std::min(stack_->getNumSlices(), static_cast<int>(items_.size()));
  for (int i = 0; i < count; ++i)
    if (static_cast<Slice*>(&items_[i]->getSlice()) == slice_) {
      selectItem(*items_[i]);
      return;
    }
}

void VDXPanorama::buildItems() {
  notifyStarted("Building panorama items...");
  const int count = stack_->getNumSlices();
  // Views are lent again to the cells whose new image is there.
  releaseViews();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    items_[i]->setVisible(static_cast<int>(i) < count);
    items_[i]->clear();
  }
  while (static_cast<int>(items_.size()) < count) {
    auto* item = new VDXPanoramaItem(mainWidget_);
    item->setThumbnailSize(QSize(thumbnailSize_, thumbnailSize_));
    item->setCanvasMode(canvasMode_);
    items_.push_back(item);
    VDXGuiGuard::connect(item, &VDXPanoramaItem::selected, this, &VDXPanorama::selectItem);
    VDXGuiGuard::connect(item, &VDXPanoramaItem::activated, this, &VDXPanorama::activateItem);
    VDXGuiGuard::connect(item, &VDXPanoramaItem::deactivated, this, &VDXPanorama::deactivateItem);
    VDXGuiGuard::connect(&item->getCanvas(), &VDXPanoramaCanvas::thumbnailChanged, this,
                         &VDXPanorama::scheduleThumbnails, VDXGuiGuard::Report::Deferred);
    notifyProgressed(static_cast<unsigned int>(items_.size() - 1), static_cast<unsigned int>(count));
  }
  notifyFinished("");
}

void VDXPanorama::resizeMainWidget() {
  const int count = stack_ != nullptr ? stack_->getNumSlices() : 0;
  if (count == 0 || items_.empty()) {
    mainWidget_->resize(maximumViewportSize());
    return;
  }
  const int w = items_.front()->width();
  const int h = items_.front()->height();
  const int columns = columnCount();
  const int rows = (count + columns - 1) / columns;
  mainWidget_->resize(spacing_ + columns * (w + spacing_), spacing_ + rows * (h + spacing_));
}

int VDXPanorama::columnCount() const {
  if (items_.empty()) return 1;
  const int w = items_.front()->width();
  const int available = width() - 1;
  return 2 * (w + spacing_) > available ? 1 : available / (w + spacing_);
}

void VDXPanorama::placeItems() {
  if (stack_ == nullptr || items_.empty()) return;
  const int count = std::min(stack_->getNumSlices(), static_cast<int>(items_.size()));
  const int w = items_.front()->width();
  const int h = items_.front()->height();
  int x = spacing_;
  int y = spacing_;
  for (int i = 0; i < count; ++i) {
    items_[i]->move(x, y);
    items_[i]->show();
    x += w + spacing_;
    if (x + w > mainWidget_->width() - 1) {
      x = spacing_;
      y += h + spacing_;
    }
  }
  updateItemsInView();
}

void VDXPanorama::updateItemsInView() {
  // Not isVisible(): the cells of a hidden panorama keep their views.
  const QRect view(-mainWidget_->pos(), viewport()->size());
  std::vector<VDXPanoramaCanvas*> waiting;
  for (VDXPanoramaItem* item : items_) {
    VDXPanoramaCanvas& canvas = item->getCanvas();
    const bool inView = !item->isHidden() && item->geometry().intersects(view);
    // A thumbnail whose image cannot be read draws the failure itself.
    if (!inView || canvas.getImageProxy().hasLoadError()) {
      if (canvas.hasView()) spareViews_.push_back(canvas.takeView(*mainWidget_));
    } else if (!canvas.hasView() && canvas.wantsView()) {
      waiting.push_back(&canvas);
    }
  }
  for (VDXPanoramaCanvas* canvas : waiting) {
    VDXSliceWidget* view = nullptr;
    if (spareViews_.empty()) {
      view = VDXPanoramaCanvas::newView(mainWidget_);
    } else {
      view = spareViews_.back();
      spareViews_.pop_back();
    }
    canvas->setView(*view);
  }
  const std::size_t kept = static_cast<std::size_t>(columnCount());
  while (spareViews_.size() > kept) {
    delete spareViews_.back();
    spareViews_.pop_back();
  }
}

void VDXPanorama::scheduleThumbnails() {
  if (!thumbnailTimer_->isActive()) thumbnailTimer_->start();
}

void VDXPanorama::releaseViews() {
  for (VDXPanoramaItem* item : items_) {
    VDXSliceWidget* const view = item->getCanvas().takeView(*mainWidget_);
    if (view != nullptr) spareViews_.push_back(view);
  }
}

void VDXPanorama::assignItems() {
  const Stack::Positions positions = stack_->resolvePositions();
  const int count = std::min(stack_->getNumSlices(), static_cast<int>(items_.size()));
  for (int i = 0; i < count; ++i)
    items_[i]->setSlice(*stack_->getSlice(i), i, positions.absolute[i]);
}

void VDXPanorama::destroyItems() {
  for (VDXPanoramaItem* item : items_) delete item;
  items_.clear();
  for (VDXSliceWidget* view : spareViews_) delete view;
  spareViews_.clear();
  selectedItem_ = nullptr;
}
