// VDXRootBrowser: the left part of a root window: the open stacks above the
// current stack's sections.
#pragma once

#include <QWidget>

class VDXSliceListWidget;
class VDXSplitter;
class VDXStackListWidget;

// Passive: the two lists in a vertical splitter whose handle position is
// kept in the settings store under "rootBrowserSplitterSizes" at every
// move and restored at construction; the root mediator fills the lists.
class VDXRootBrowser : public QWidget {
  Q_OBJECT

 public:
  explicit VDXRootBrowser(QWidget* parent);

  VDXStackListWidget& getStackListWidget() { return *stackList_; }
  VDXSliceListWidget& getSliceListWidget() { return *sliceList_; }

 public slots:
  // Stores the splitter's state (QSplitter::saveState) under
  // "rootBrowserSplitterSizes"; connected to its splitterMoved.
  void splitterMove();

 private:
  VDXSplitter* splitter_;
  VDXStackListWidget* stackList_;
  VDXSliceListWidget* sliceList_;
};
