// The panorama of a stack's sections.
#include "app/views/vdxpanorama.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cstdint>

#include "app/core/vdxguiguard.h"
#include "app/core/vdximageproxy.h"
#include "app/core/vdxpreferences.h"
#include "app/core/vdxstack.h"
#include "app/views/vdxdepthtext.h"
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

// The highest content widget: a higher grid is shown through a band of
// this height. Far below the widgets' limit of 2^24 - 1, so that the band
// serves every long stack (several thousand sections in one column), not
// only the rare one.
constexpr int bandHeight = 1 << 20;

// The fewest sections that have cells around the view, when the stack has
// as many.
constexpr int fewestCells = 64;

// What a scroll bar step moves, in pixels.
constexpr int scrollStep = 20;

int clampToInt(std::int64_t value) {
  return static_cast<int>(std::min<std::int64_t>(value, INT_MAX));
}

// Moves the scroll bar the least that shows the span [start, start + length)
// of the grid, seen through `page` pixels, with up to `margin` pixels around
// it as the page has room; the span's start when it is longer than the page.
void scrollToShow(QScrollBar& bar, int start, int length, int page, int margin) {
  // Worked example: page 600, length 266, margin 10 gives room = clamp(167, 0, 10) = 10. For start
  // 1000 the span is 990..1276, and with the bar at 500 the end lies past 1100, so the value
  // becomes 676. When the span is longer than the page, room is 0 and the first branch sets the
  // start.
  const int room = std::clamp((page - length) / 2, 0, margin);
  const int from = start - room;
  const int to = start + length + room;
  if (to - from > page || from < bar.value())
    bar.setValue(from);
  else if (to > bar.value() + page)
    bar.setValue(to - page);
}

}  // namespace

// Setting the content widget must come before relayout(). Without a stack the grid is empty, so
// relayout() fills the viewport and makes no cell, and the panorama starts hidden.
VDXPanorama::VDXPanorama(QWidget* parent)
    : QScrollArea(parent),
      first_(0),
      thumbnailTimer_(new QTimer(this)),
      selectedIndex_(-1),
      mainWidget_(new QWidget),
      bandTop_(0),
      layingOut_(false),
      keepSelectionInView_(false),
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
  // Fires once per grouping interval after the first image of a group. The pass it runs lends
  // views to the cells in view whose images have arrived.
  VDXGuiGuard::connect(thumbnailTimer_, &QTimer::timeout, this, &VDXPanorama::updateItemsInView,
                       VDXGuiGuard::Report::Deferred);
  relayout();
  hide();
}

VDXPanorama::~VDXPanorama() { destroyItems(); }

// Every other event, and every event of other watched objects, still goes through QScrollArea's
// own filter.
bool VDXPanorama::eventFilter(QObject* watched, QEvent* event) {
  // The scroll bars run over the grid, not over the content widget, which
  // may be a band of it.
  if (watched == mainWidget_ && event->type() == QEvent::Resize)
    return QAbstractScrollArea::eventFilter(watched, event);
  return QScrollArea::eventFilter(watched, event);
}

void VDXPanorama::setStack(VDXStack& s) {
  // Giving the same stack again changes nothing, even when it is still pending.
  if (&s == stack_) return;
  stack_ = &s;
  // A hidden panorama only records the stack; showEvent() applies it later.
  stackChangePending_ = !isVisible();
  if (!stackChangePending_) applyStackChange();
}

void VDXPanorama::setSlice(Slice& s) {
  if (&s == slice_) return;
  slice_ = &s;
  sliceChangePending_ = !isVisible();
  if (!sliceChangePending_) applySliceChange();
}

// The cells stay in items_ and become spares through retire(). Emptying depths_ makes
// sectionCount() 0, so the relayout fills the viewport.
void VDXPanorama::clear() {
  stack_ = nullptr;
  slice_ = nullptr;
  stackChangePending_ = false;
  sliceChangePending_ = false;
  // The old cell must be deselected before the index is reset, because itemOf() needs the old
  // index to find it.
  if (VDXPanoramaItem* const selected = itemOf(selectedIndex_)) selected->setSelected(false);
  selectedIndex_ = -1;
  for (VDXPanoramaItem* item : window_) retire(*item);
  window_.clear();
  first_ = 0;
  depths_.clear();
  relayout();
}

void VDXPanorama::setCanvasMode(CanvasMode mode) {
  if (mode == canvasMode_) return;
  canvasMode_ = mode;
  // All cells get the mode, the spare ones included, so a reused cell already draws in the current
  // mode.
  for (VDXPanoramaItem* item : items_) item->setCanvasMode(mode);
}

bool VDXPanorama::event(QEvent* event) {
  // The scroll area would fit its scroll bars to the content widget.
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::LayoutRequest) {
    // This skips QScrollArea's handling of these events, which would size the scroll bars to the
    // band rather than the grid. The grid relayout follows.
    const bool handled = QAbstractScrollArea::event(event);
    VDXGuiGuard::runDeferred([&] { relayout(); });
    return handled;
  }
  return QScrollArea::event(event);
}

void VDXPanorama::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  // The stack goes first because applySliceChange() searches the sections laid out for the new
  // stack.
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
    // Any other key is left unhandled here but is still ignored below, so it reaches the parent.
    if (event->key() != Qt::Key_L) return;
    if (event->modifiers() & Qt::ShiftModifier)
      increaseThumbnailSize();
    else
      decreaseThumbnailSize();
  });
  event->ignore();
}

void VDXPanorama::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  VDXGuiGuard::runDeferred([&] { relayout(); });
}

void VDXPanorama::scrollContentsBy(int, int) {
  // Changing ranges in updateScrollBars() can clamp the values and land here. relayout()
  // repositions everything itself afterwards.
  if (layingOut_) return;
  // Any scroll not made during layout drops the hold on the selection. ensureSectionVisible() sets
  // the hold again only after its own scrolling.
  keepSelectionInView_ = false;
  VDXGuiGuard::runDeferred([&] {
    positionMainWidget();
    updateWindow();
  });
}

bool VDXPanorama::focusNextPrevChild(bool next) {
  if (!QWidget::focusNextPrevChild(next)) return false;
  // As the scroll area would, in the grid's frame rather than the band's.
  QWidget* const focused = focusWidget();
  if (focused != nullptr && mainWidget_->isAncestorOf(focused)) {
    // Mapping to the content widget gives band coordinates. Adding bandTop_ turns them into grid
    // coordinates, which are what the scroll bar values measure.
    const QPoint at = focused->mapTo(mainWidget_, QPoint(0, 0)) + QPoint(0, bandTop_);
    ensureVisible(at.x() + focused->width() / 2, at.y() + focused->height() / 2, 50, 50);
  }
  return true;
}

void VDXPanorama::selectItem(VDXPanoramaItem& item) {
  // A spare cell outside the window has index -1 and selects nothing.
  const int index = indexOf(item);
  if (index >= 0) selectSection(index);
}

void VDXPanorama::activateItem(VDXPanoramaItem& item) {
  // The section is read before selecting, and sliceSelected (when the selection changes) is
  // emitted before sliceActivated.
  StackSlice& section = item.getSlice();
  selectItem(item);
  emit sliceActivated(section);
}

void VDXPanorama::deactivateItem(VDXPanoramaItem& item) { emit sliceDeactivated(item.getSlice()); }

void VDXPanorama::increaseThumbnailSize() {
  // From 256 the sizes step through 320, 384 and 448 to 512. From 64 an increase is refused.
  if (thumbnailSize_ < largestThumbnail) setThumbnailSize(thumbnailSize_ + thumbnailStep);
}

void VDXPanorama::decreaseThumbnailSize() {
  if (thumbnailSize_ > smallestThumbnail) setThumbnailSize(thumbnailSize_ - thumbnailStep);
}

void VDXPanorama::setThumbnailSize(int edge) {
  thumbnailSize_ = edge;
  // Every cell is resized, spares included, because cellSize() measures only the first cell made
  // and expects all cells to share its size.
  for (VDXPanoramaItem* item : items_) item->setThumbnailSize(QSize(edge, edge));
  relayout();
}

void VDXPanorama::stackSliceSpacingEvent(VDXStackSliceSpacingEvent& e) {
  VDXGuiGuard::runDeferred([&] {
    if (stackChangePending_ || !isShownStack(&e.getStack())) return;
    // The new depths are used only when the section count is unchanged.
    Stack::Positions positions = stack_->resolvePositions();
    // Sections inserted or deleted: the owner rebuilds the panorama.
    if (positions.absolute.size() != depths_.size()) return;
    depths_ = std::move(positions.absolute);
    // Reassigning each window cell refreshes its depth text and keeps its place.
    for (std::size_t j = 0; j < window_.size(); ++j)
      assign(*window_[j], first_ + static_cast<int>(j));
  });
}

void VDXPanorama::sliceNameEvent(VDXSliceNameEvent& e) {
  VDXGuiGuard::runDeferred([&] {
    StackSlice& slice = e.getSlice();
    if (stackChangePending_ || !isShownStack(slice.getStack())) return;
    const int index = stack_->findSlice(slice);
    // itemOf() returns null for an index outside the window, negative ones included, so only a
    // cell showing the section is updated.
    if (VDXPanoramaItem* const item = itemOf(index))
      item->setSlice(slice, index, detail::depthText(depths_, static_cast<std::size_t>(index)));
  });
}

void VDXPanorama::preferencesEvent(VDXPreferencesEvent&) {
  VDXGuiGuard::runDeferred([&] {
    for (VDXPanoramaItem* item : items_)
      item->setLabelEnabled(VDXPreferences::isPanoramaLabelEnabled());
    // Turning the label on or off changes a cell's height, so the grid is laid out again.
    if (!items_.empty()) relayout();
  });
}

bool VDXPanorama::isShownStack(const Stack* s) const {
  return stack_ != nullptr && s == static_cast<const Stack*>(stack_);
}

void VDXPanorama::applyStackChange() {
  notifyStarted("Building panorama items...");
  if (VDXPanoramaItem* const selected = itemOf(selectedIndex_)) selected->setSelected(false);
  selectedIndex_ = -1;
  for (VDXPanoramaItem* item : window_) retire(*item);
  window_.clear();
  first_ = 0;
  // The cells go to the sections in the order they were made.
  spareItems_.assign(items_.rbegin(), items_.rend());
  depths_ = stack_->resolvePositions().absolute;
  if (sectionCount() > 0) {
    const std::size_t made = items_.size();
    // One cell must exist before the grid can be measured for the window.
    if (items_.empty()) spareItems_.push_back(newItem());
    resizeMainWidget();
    updateScrollBars();
    const Range window = windowAround(sectionsInView());
    const auto wanted = static_cast<std::size_t>(window.last - window.first);
    // Cells are made only up to the window's size. Example: with no cells and a window of 64, the
    // line above makes one, this loop makes 63 more, and the progress runs 0 to 63 of 64.
    for (std::size_t i = made; i < wanted; ++i) {
      // A new cell goes to the front of the spares, so existing cells are used before new ones.
      if (i >= items_.size()) spareItems_.insert(spareItems_.begin(), newItem());
      notifyProgressed(static_cast<unsigned int>(i), static_cast<unsigned int>(wanted));
    }
  }
  notifyFinished("");
  // relayout() hands the spare cells to the window's sections through updateWindow().
  relayout();
}

void VDXPanorama::applySliceChange() {
  if (stack_ == nullptr || slice_ == nullptr) return;
  // The search covers only the sections that were laid out. A section not in the stack selects
  // nothing.
  const int count = std::min(sectionCount(), stack_->getNumSlices());
  for (int i = 0; i < count; ++i)
    if (static_cast<Slice*>(stack_->getSlice(i)) == slice_) {
      selectSection(i);
      return;
    }
}

VDXPanoramaItem* VDXPanorama::newItem() {
  // The content widget owns the cell, and the cell stays hidden until assign() shows it.
  auto* const item = new VDXPanoramaItem(mainWidget_);
  item->hide();
  item->setThumbnailSize(QSize(thumbnailSize_, thumbnailSize_));
  item->setCanvasMode(canvasMode_);
  items_.push_back(item);
  VDXGuiGuard::connect(item, &VDXPanoramaItem::selected, this, &VDXPanorama::selectItem);
  VDXGuiGuard::connect(item, &VDXPanoramaItem::activated, this, &VDXPanorama::activateItem);
  VDXGuiGuard::connect(item, &VDXPanoramaItem::deactivated, this, &VDXPanorama::deactivateItem);
  VDXGuiGuard::connect(&item->getCanvas(), &VDXPanoramaCanvas::thumbnailChanged, this,
                       &VDXPanorama::scheduleThumbnails, VDXGuiGuard::Report::Deferred);
  return item;
}

QSize VDXPanorama::cellSize() {
  if (items_.empty()) spareItems_.push_back(newItem());
  return items_.front()->size();
}

// Example: cells 258 wide with spacing 10 make a pitch of 268. In a panorama 1000 wide, 999 is
// available, and since 536 fits, the count is 999 / 268 = 3. Below two pitches it is 1, which also
// keeps it from being 0.
int VDXPanorama::columnCount() {
  const int w = cellSize().width();
  const int available = width() - 1;
  return 2 * (w + spacing_) > available ? 1 : available / (w + spacing_);
}

QSize VDXPanorama::gridSize() {
  const int count = sectionCount();
  if (count == 0) return QSize(0, 0);
  const QSize cell = cellSize();
  const int columns = columnCount();
  // The rows are counted in 64 bits so that rows * (h + s) cannot overflow before it is clamped.
  // Example: 10 sections in 3 columns make 4 rows.
  const std::int64_t rows = (count + columns - 1) / columns;
  return QSize(spacing_ + columns * (cell.width() + spacing_),
               clampToInt(spacing_ + rows * (cell.height() + spacing_)));
}

// Example: with 3 columns, section 7 is in row 2, column 1, at x = 10 + 268.
QPoint VDXPanorama::gridPosition(int i) {
  const QSize cell = cellSize();
  const int columns = columnCount();
  const std::int64_t row = i / columns;
  return QPoint(spacing_ + (i % columns) * (cell.width() + spacing_),
                clampToInt(spacing_ + row * (cell.height() + spacing_)));
}

// The order matters. The band and grid size fix the scroll ranges, the ranges fix the content
// widget's position, and the cells are placed in the band before the window is recomputed from the
// new view.
void VDXPanorama::relayout() {
  if (stackChangePending_) return;
  resizeMainWidget();
  updateScrollBars();
  positionMainWidget();
  for (std::size_t j = 0; j < window_.size(); ++j) place(*window_[j], first_ + static_cast<int>(j));
  updateWindow();
  if (keepSelectionInView_ && selectedIndex_ >= 0) ensureSectionVisible(selectedIndex_);
}

void VDXPanorama::resizeMainWidget() {
  const QSize grid = gridSize();
  if (grid.isEmpty()) {
    bandTop_ = 0;
    mainWidget_->resize(maximumViewportSize());
    return;
  }
  mainWidget_->resize(grid.width(), std::min(grid.height(), bandHeight));
  // This keeps the band inside the grid. A grid no higher than the band gives 0.
  bandTop_ = std::clamp(bandTop_, 0, grid.height() - mainWidget_->height());
}

void VDXPanorama::updateScrollBars() {
  const QSize grid = gridSize();
  const QSize view = viewport()->size();
  // The flag keeps scrollContentsBy() from reacting to values clamped by the new ranges.
  layingOut_ = true;
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
    const bool across = bar == horizontalScrollBar();
    const int length = across ? grid.width() : grid.height();
    const int page = across ? view.width() : view.height();
    // The range is the grid length less the viewport, and 0 when the grid fits.
    bar->setRange(0, std::max(0, length - page));
    bar->setPageStep(page);
    bar->setSingleStep(scrollStep);
  }
  layingOut_ = false;
}

void VDXPanorama::positionMainWidget() {
  // A grid y shows at viewport y = y - bandTop_ - value.
  mainWidget_->move(-horizontalScrollBar()->value(), bandTop_ - verticalScrollBar()->value());
}

VDXPanorama::Range VDXPanorama::sectionsInView() {
  const int count = sectionCount();
  if (count == 0) return Range{0, 0};
  const int columns = columnCount();
  const int pitch = cellSize().height() + spacing_;
  const int rows = (count + columns - 1) / columns;
  const int top = verticalScrollBar()->value();
  const int bottom = top + viewport()->height();
  // Example: pitch 278 and spacing 10, top 600 and viewport 500 high give first row 590 / 278 = 2
  // and last row 1089 / 278 = 3. With 3 columns that is sections 6 to 12. Division truncates
  // toward zero, so a top of 0 still gives row 0.
  const int firstRow = std::min(std::max(0, (top - spacing_) / pitch), rows - 1);
  const int lastRow = std::clamp((bottom - spacing_ - 1) / pitch, firstRow, rows - 1);
  return Range{firstRow * columns, std::min(count, (lastRow + 1) * columns)};
}

VDXPanorama::Range VDXPanorama::windowAround(const Range& inView) {
  const int count = sectionCount();
  if (inView.first >= inView.last) return Range{0, 0};
  const int columns = columnCount();
  const int rows = (count + columns - 1) / columns;
  const int firstRow = inView.first / columns;
  const int shownRows = (inView.last - 1) / columns - firstRow + 1;
  // A screen above and one below, and at least the fewest cells, in as
  // many rows as the stack has.
  const int fewestRows = (fewestCells + columns - 1) / columns;
  // Example: 3 columns, 1000 sections (334 rows) and 2 rows shown. fewestRows is 22 and windowRows
  // is max(6, 22) = 22. The start clamps to 0 from 2 - 10, so the window is sections 0 to 66.
  const int windowRows = std::min(rows, std::max(3 * shownRows, fewestRows));
  const int from = std::clamp(firstRow - (windowRows - shownRows) / 2, 0, rows - windowRows);
  return Range{from * columns, std::min(count, (from + windowRows) * columns)};
}

void VDXPanorama::updateWindow() {
  // Without sections, no cell is assigned, but the views are still settled.
  if (stackChangePending_ || stack_ == nullptr || sectionCount() == 0) {
    updateItemsInView();
    return;
  }
  const Range inView = sectionsInView();
  const Range next = windowAround(inView);

  // The band follows the window.
  const QSize grid = gridSize();
  const int band = mainWidget_->height();
  const int top = gridPosition(next.first).y() - spacing_;
  const int bottom = gridPosition(next.last - 1).y() + cellSize().height() + spacing_;
  // The band moves only when the grid is higher than the band and the window sticks out of it. It
  // is then centered on the window, and every cell is placed again relative to the new top.
  if (band < grid.height() && (top < bandTop_ || bottom > bandTop_ + band)) {
    bandTop_ = std::clamp((top + bottom - band) / 2, 0, grid.height() - band);
    positionMainWidget();
    for (std::size_t j = 0; j < window_.size(); ++j)
      place(*window_[j], first_ + static_cast<int>(j));
  }

  const int last = first_ + static_cast<int>(window_.size());
  if (next.first != first_ || next.last != last) {
    // Slots left null here are the sections entering the window.
    std::vector<VDXPanoramaItem*> cells(static_cast<std::size_t>(next.last - next.first), nullptr);
    for (std::size_t j = 0; j < window_.size(); ++j) {
      const int index = first_ + static_cast<int>(j);
      if (index >= next.first && index < next.last)
        cells[static_cast<std::size_t>(index - next.first)] = window_[j];
      else
        // Before the new sections ask for their images, so that the server
        // drops the loads no cell waits for any more.
        retire(*window_[j]);
    }
    window_ = std::move(cells);
    first_ = next.first;
    const auto fill = [this](int from, int to) {
      for (int index = from; index < to; ++index) {
        // A reference into the new window_, indexed from the first_ that was just set.
        VDXPanoramaItem*& cell = window_[static_cast<std::size_t>(index - first_)];
        if (cell != nullptr) continue;
        if (spareItems_.empty()) {
          cell = newItem();
        } else {
          cell = spareItems_.back();
          spareItems_.pop_back();
        }
        assign(*cell, index);
      }
    };
    fill(std::max(inView.first, next.first), std::min(inView.last, next.last));
    // This second pass only fills what the first left, since filled slots are skipped.
    fill(next.first, next.last);
  }
  updateItemsInView();
}

VDXPanoramaItem* VDXPanorama::itemOf(int index) const {
  // Since first_ is never negative, an index of -1 gives null.
  if (index < first_ || index >= first_ + static_cast<int>(window_.size())) return nullptr;
  return window_[static_cast<std::size_t>(index - first_)];
}

int VDXPanorama::indexOf(const VDXPanoramaItem& item) const {
  const auto found = std::find(window_.begin(), window_.end(), &item);
  return found == window_.end() ? -1 : first_ + static_cast<int>(found - window_.begin());
}

void VDXPanorama::assign(VDXPanoramaItem& item, int index) {
  item.setSlice(*stack_->getSlice(index), index,
                detail::depthText(depths_, static_cast<std::size_t>(index)));
  // This clears a selection mark that a reused cell may carry from its previous section.
  item.setSelected(index == selectedIndex_);
  place(item, index);
  item.show();
}

void VDXPanorama::place(VDXPanoramaItem& item, int index) {
  // The grid position is shifted into the band's frame.
  item.move(gridPosition(index) - QPoint(0, bandTop_));
}

void VDXPanorama::retire(VDXPanoramaItem& item) {
  VDXSliceWidget* const view = item.getCanvas().takeView(*mainWidget_);
  // The view goes back to the spares, and the cell becomes the next spare used.
  if (view != nullptr) spareViews_.push_back(view);
  item.hide();
  item.clear();
  spareItems_.push_back(&item);
}

void VDXPanorama::selectSection(int index) {
  // Reselecting the same section emits nothing and does not scroll.
  if (index == selectedIndex_) return;
  if (VDXPanoramaItem* const previous = itemOf(selectedIndex_)) previous->setSelected(false);
  selectedIndex_ = index;
  if (VDXPanoramaItem* const item = itemOf(index)) item->setSelected(true);
  ensureSectionVisible(index);
  // This assumes a stack is set and that index is one of its sections.
  emit sliceSelected(*stack_->getSlice(index));
}

void VDXPanorama::ensureSectionVisible(int index) {
  const QPoint at = gridPosition(index);
  const QSize cell = cellSize();
  scrollToShow(*horizontalScrollBar(), at.x(), cell.width(), viewport()->width(), spacing_);
  scrollToShow(*verticalScrollBar(), at.y(), cell.height(), viewport()->height(), spacing_);
  // Set after the scrolling, whose scrollContentsBy() calls clear it.
  keepSelectionInView_ = true;
}

void VDXPanorama::updateItemsInView() {
  // Not isVisible(): the cells of a hidden panorama keep their views.
  const QRect view(-mainWidget_->pos(), viewport()->size());
  std::vector<VDXPanoramaCanvas*> waiting;
  for (VDXPanoramaItem* item : window_) {
    VDXPanoramaCanvas& canvas = item->getCanvas();
    const bool inView = !item->isHidden() && item->geometry().intersects(view);
    // A thumbnail whose image cannot be read draws the failure itself.
    if (!inView || canvas.getImageProxy().hasLoadError()) {
      if (canvas.hasView()) spareViews_.push_back(canvas.takeView(*mainWidget_));
    } else if (!canvas.hasView() && canvas.wantsView()) {
      waiting.push_back(&canvas);
    }
  }
  // Spare views are reused before any new one is made.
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
  // One row of views is kept. With no cells, none are kept and columnCount() is not called,
  // because it would make a cell.
  const std::size_t kept = items_.empty() ? 0 : static_cast<std::size_t>(columnCount());
  while (spareViews_.size() > kept) {
    delete spareViews_.back();
    spareViews_.pop_back();
  }
}

void VDXPanorama::scheduleThumbnails() {
  // A running timer is not restarted, so the first arrival sets the deadline.
  if (!thumbnailTimer_->isActive()) thumbnailTimer_->start();
}

void VDXPanorama::destroyItems() {
  // This deletes every cell, those in the window and the spares alike. The window and spare lists
  // only pointed into items_.
  for (VDXPanoramaItem* item : items_) delete item;
  items_.clear();
  window_.clear();
  spareItems_.clear();
  for (VDXSliceWidget* view : spareViews_) delete view;
  spareViews_.clear();
  selectedIndex_ = -1;
}
