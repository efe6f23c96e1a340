// VDXOverviewWidget: the small window that shows the whole current section
// with a frame around the part that the main section editor shows; the
// frame dragged moves the editor's view.
#pragma once

#include <QPoint>
#include <QRect>

#include "app/views/vdxslicewidget.h"

class QCloseEvent;
class VDXOverviewWidgetMediator;

// A tool window that stays on top, titled "Overview", of the fixed size of
// its 256 x 256 canvas, in which the section is fitted; its commands are
// off and it has no scroll bars. Its owner wires it to the main editor:
// the editor's viewChanged to setLocalView, localViewOriginChanged to the
// editor's origin. Closing it only hides it (and says so with hidden());
// it lives as long as its owner keeps it.
class VDXOverviewWidget : public VDXSliceWidget {
  Q_OBJECT

 public:
  // No parent.
  VDXOverviewWidget();

  // The section view's initialize(), then commands off and the window's
  // size fixed.
  void initialize() override;

  VDXOverviewWidgetMediator& getMediator() const;

  // Emits localViewOriginChanged with the rectangle's top-left corner.
  void notifyLocalViewChange(const QRect& rect);
  // Empties the view and hides the window, without hidden().
  void clear();

 public slots:
  // The editor's visible rectangle, in image pixels; a null one shows no
  // frame.
  void setLocalView(const QRect& rect);

 signals:
  void hidden();
  // The new top-left corner of the frame while the user drags it.
  void localViewOriginChanged(const QPoint& origin);

 protected:
  void closeEvent(QCloseEvent* event) override;
  VDXImageWidgetCanvas* newCanvas() override;
  std::unique_ptr<VDXImageWidgetMediator> newMediator() override;
};
