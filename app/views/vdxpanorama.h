// VDXPanorama: the overview of a stack as a scrollable grid of thumbnails,
// one per section in stack order, each with its name and depth.
#pragma once

#include <QScrollArea>
#include <vector>

#include "app/core/canvasmode.h"
#include "app/core/vdxeventclient.h"
#include "foundation/progresssubject.h"

class Slice;
class Stack;
class StackSlice;
class QTimer;
class VDXPanoramaItem;
class VDXSliceWidget;
class VDXStack;

// Clicking a thumbnail selects its section (sliceSelected), double-clicking
// it or pressing Return on it activates it (sliceActivated: open it in the
// editor), Escape deactivates it. Shift+L enlarges the thumbnails and L
// shrinks them, in steps of 64 pixels from 64 to 512 (logical pixels);
// the keys then go on to the parent.
//
// Layout: cells of w x h pixels (the size every cell has) are laid out row
// by row, k to a row, with s = 10 pixels around and between them, where k
// is the largest count with k (w + s) <= A, A being the panorama's width
// less one, and at least 1; the grid is s + k (w + s) wide and
// s + r (h + s) high for r = ceil(n / k) rows of the n sections, and
// section i stands at (s + (i mod k)(w + s), s + (i div k)(h + s)). The
// scroll bars run over the whole grid. The content widget is the grid
// while the grid is at most 2^20 pixels high; a higher grid is shown
// through a content widget of that height that follows the scrolling, so
// that a stack of any length can be laid out (a widget can be at most
// 2^24 - 1 pixels high). Without a stack or sections the content fills the
// viewport.
//
// Cells exist only around what is on screen: the sections of the rows in
// the viewport, of as many rows above and below it, and of more rows on
// both sides until at least 64 sections have a cell (so a stack of up to
// 64 sections has a cell for each, as its panorama always had). Scrolling
// gives the cells of the rows that leave that window to the rows that
// enter it; their thumbnails let go of their images and ask for the new
// ones, those in view first. So the cells, their images, labels and tool
// tips, and what the image server holds for them follow the screen, not
// the stack: the panorama of a stack costs a few bytes per section (its
// depth) beside what is on screen. Cells are never destroyed before the
// panorama: those the window no longer needs are hidden and reused. Making
// cells while showing a stack is reported to the monitors ("Building
// panorama items...", one step per new cell of the cells to show, an empty
// finish).
//
// Every cell asks the stack's panorama image server for its thumbnail as
// soon as it has its section; the server keeps the reduced images that no
// cell shows any more within a budget of its own. The section views that
// draw them (VDXPanoramaCanvas) are lent only to the cells in the viewport
// whose image has arrived, and taken back when the cells leave it or their
// load fails (such a cell draws the failure itself), so their number and
// memory follow the cells on screen: a cell scrolled into view draws at
// once when its image is there. Views taken back wait, hidden, for the next
// cells to come into view, at most one row of them; the others are
// destroyed. Images arriving for cells in view are drawn together, by one
// pass at most every tenth of a second, rather than one repaint of the
// window each.
//
// The selected section is shown sunken by whichever cell shows it; making
// a section selected scrolls its whole cell into view, label included, and
// keeps it there as the panorama or its cells change size until the user
// scrolls.
//
// While the panorama is hidden, a new stack or section is only noted, and
// applied, stack first, whenever it is shown, in any way. Until then the
// section events are ignored, since the cells may not match the new stack.
// Whoever inserts sections into the shown stack or deletes some must
// clear() the panorama and give it the stack again. GUI thread only.
class VDXPanorama : public QScrollArea, public VDXEventClient, public ProgressSubject {
  Q_OBJECT

 public:
  // Hidden, no stack, thumbnails of 256 pixels showing images and items.
  explicit VDXPanorama(QWidget* parent);
  ~VDXPanorama() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

 public slots:
  // Forgets stack and section, hides every cell and lets go of the
  // images they showed.
  void clear();
  void setStack(VDXStack& s);
  // Selects section s (emitting sliceSelected) and scrolls it into view,
  // when it is a section of the stack shown.
  void setSlice(Slice& s);
  void setCanvasMode(CanvasMode mode);

 signals:
  void sliceSelected(StackSlice& s);
  void sliceActivated(StackSlice& s);
  void sliceDeactivated(StackSlice& s);

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool focusNextPrevChild(bool next) override;

 private slots:
  void selectItem(VDXPanoramaItem& item);
  void activateItem(VDXPanoramaItem& item);
  void deactivateItem(VDXPanoramaItem& item);
  void increaseThumbnailSize();
  void decreaseThumbnailSize();
  void setThumbnailSize(int edge);
  // Takes the views back from the cells out of the viewport, lends views to
  // the cells in it whose image is there, and destroys the spare views
  // beyond one row.
  void updateItemsInView();
  // An image arrived: the next pass draws it with those arriving meanwhile.
  void scheduleThumbnails();

 private:
  // Sections [first, last) of the grid.
  struct Range {
    int first;
    int last;
  };

  void stackSliceSpacingEvent(VDXStackSliceSpacingEvent& e) override;
  void sliceNameEvent(VDXSliceNameEvent& e) override;
  void preferencesEvent(VDXPreferencesEvent& e) override;

  bool isShownStack(const Stack* s) const;
  void applyStackChange();
  void applySliceChange();
  // The sections laid out: those of the stack when it was last applied.
  int sectionCount() const { return static_cast<int>(depths_.size()); }
  // A new cell, hidden, with the thumbnail size, mode and connections.
  VDXPanoramaItem* newItem();
  // The size of every cell; a first cell is made when there is none.
  QSize cellSize();
  // Cells in a row for the cells' width: at least 1.
  int columnCount();
  // The grid's size in pixels, its height at most the largest int; (0, 0)
  // without sections.
  QSize gridSize();
  // Where section i's cell stands in the grid.
  QPoint gridPosition(int i);
  // Content widget size and band, scroll bars, cells' places and window,
  // after the cells' size, the panorama's size or the sections changed.
  void relayout();
  void resizeMainWidget();
  void updateScrollBars();
  // The content widget where the scroll bars say.
  void positionMainWidget();
  // The sections whose rows the viewport shows, and the window of sections
  // that have cells.
  Range sectionsInView();
  Range windowAround(const Range& inView);
  // Gives the window its cells: those of sections that stay keep them,
  // the others go to the sections that enter, those in view first.
  void updateWindow();
  // Section index's cell in the window, or null.
  VDXPanoramaItem* itemOf(int index) const;
  // The section a cell of the window shows; -1 for a cell out of it.
  int indexOf(const VDXPanoramaItem& item) const;
  // Shows section index in the cell at its place in the grid.
  void assign(VDXPanoramaItem& item, int index);
  void place(VDXPanoramaItem& item, int index);
  // Hides the cell, lets go of its section and view, and keeps it for
  // reuse.
  void retire(VDXPanoramaItem& item);
  void selectSection(int index);
  // Scrolls the least that shows section index's whole cell, with the
  // spacing around it where the viewport has room; the cell's top and left
  // when it is larger than the viewport.
  void ensureSectionVisible(int index);
  void destroyItems();

  // Every cell, owned (children of the content widget), in the order made.
  std::vector<VDXPanoramaItem*> items_;
  // The cells of the window: window_[j] shows section first_ + j.
  std::vector<VDXPanoramaItem*> window_;
  int first_;
  // Cells out of the window, hidden, the next one to use last.
  std::vector<VDXPanoramaItem*> spareItems_;
  // Views lent to no cell: hidden children of the content widget.
  std::vector<VDXSliceWidget*> spareViews_;
  // The absolute depth of every section laid out.
  std::vector<float> depths_;
  // Single shot: the pass that draws the images arrived meanwhile.
  QTimer* thumbnailTimer_;
  // The section shown selected, or -1.
  int selectedIndex_;
  QWidget* mainWidget_;
  // The grid's y at the content widget's top: 0 unless the grid is higher
  // than the content widget.
  int bandTop_;
  // Set while the scroll bars are being fitted to the grid, whose changes
  // of value the layout under way follows anyway.
  bool layingOut_;
  // Set once the selected section is scrolled into view, until the user
  // scrolls: the layout keeps its cell in view when the viewport changes,
  // as it does when the scroll bars come, by posted events, after the
  // panorama is shown.
  bool keepSelectionInView_;
  const int spacing_;
  int thumbnailSize_;
  CanvasMode canvasMode_;
  VDXStack* stack_;
  Slice* slice_;
  bool stackChangePending_;
  bool sliceChangePending_;
};
