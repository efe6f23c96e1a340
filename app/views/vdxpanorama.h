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
// Layout: cells of w x h pixels (the first cell's size) are laid out row by
// row, k to a row, with s = 10 pixels around and between them, where k is
// the largest count with k (w + s) <= A, A being the panorama's width less
// one, and at least 1; the content is s + k (w + s) wide and
// s + r (h + s) high for r = ceil(n / k) rows of the n sections. Without
// a stack, sections or cells the content fills the viewport.
//
// Cells are reused: a stack with fewer sections than cells hides the
// surplus, so only sections beyond the largest stack shown so far make new
// cells. Building new cells is reported to the monitors ("Building
// panorama items...", one step per new cell, an empty finish).
//
// Every cell asks the stack's panorama image server for its thumbnail as
// soon as it has its section; the server keeps the reduced images. The
// section views that draw them (VDXPanoramaCanvas) are lent only to the
// cells in the viewport whose image has arrived, and taken back when the
// cells leave it or their load fails (such a cell draws the failure
// itself), so their number and memory follow the cells on screen, not the
// sections: a cell scrolled into view draws at once when its image is
// there. Views taken back wait, hidden, for the next cells to come into
// view, at most one row of them; the others are destroyed. Images arriving
// for cells in view are drawn together, by one pass at most every tenth of
// a second, rather than one repaint of the window each.
//
// While the panorama is hidden, a new stack or section is only noted, and
// applied, stack first, whenever it is shown, in any way. Until then the
// section events are ignored, since the cells may not match the new stack.
// Whoever inserts sections into the shown stack or deletes some must
// clear() the panorama and give it the stack again, so that cell i shows
// section i. GUI thread only.
class VDXPanorama : public QScrollArea, public VDXEventClient, public ProgressSubject {
  Q_OBJECT

 public:
  // Hidden, no stack, thumbnails of 256 pixels showing images and items.
  explicit VDXPanorama(QWidget* parent);
  ~VDXPanorama() override;

 public slots:
  // Forgets stack and section, hides every cell and lets go of the
  // images they showed.
  void clear();
  void setStack(VDXStack& s);
  // Selects the cell of section s (emitting sliceSelected) when it shows.
  void setSlice(Slice& s);
  void setCanvasMode(CanvasMode mode);

 signals:
  void sliceSelected(StackSlice& s);
  void sliceActivated(StackSlice& s);
  void sliceDeactivated(StackSlice& s);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private slots:
  void selectItem(VDXPanoramaItem& item);
  void activateItem(VDXPanoramaItem& item);
  void deactivateItem(VDXPanoramaItem& item);
  void ensureItemVisible(VDXPanoramaItem* item);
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
  void stackSliceSpacingEvent(VDXStackSliceSpacingEvent& e) override;
  void sliceNameEvent(VDXSliceNameEvent& e) override;
  void preferencesEvent(VDXPreferencesEvent& e) override;

  bool isShownStack(const Stack* s) const;
  void applyStackChange();
  void applySliceChange();
  void buildItems();
  void resizeMainWidget();
  void placeItems();
  // Cells in a row for the first cell's width: at least 1.
  int columnCount() const;
  // Takes every lent view back to the spares.
  void releaseViews();
  // Gives every cell below the number of sections its section again.
  void assignItems();
  void destroyItems();

  // Owned (children of the content widget), in section order.
  std::vector<VDXPanoramaItem*> items_;
  // Views lent to no cell: hidden children of the content widget.
  std::vector<VDXSliceWidget*> spareViews_;
  // Single shot: the pass that draws the images arrived meanwhile.
  QTimer* thumbnailTimer_;
  VDXPanoramaItem* selectedItem_;
  QWidget* mainWidget_;
  const int spacing_;
  int thumbnailSize_;
  CanvasMode canvasMode_;
  VDXStack* stack_;
  Slice* slice_;
  bool stackChangePending_;
  bool sliceChangePending_;
};
