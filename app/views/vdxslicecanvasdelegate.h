// VDXSliceCanvasDelegate: the base of the tools of the software-painted
// section editor (VDXSliceEditCanvas).
#pragma once

#include <QObject>
#include <QPointer>

#include "app/views/vdxcanvaseventhandler.h"
#include "app/views/vdxdeletionwatch.h"
#include "numex/numexvector.h"

class ModelItem;
class QPoint;
class VDXSliceEditCanvas;

// A tool filters its canvas from its construction on and is in force for
// its whole life: there is no active or blocking flag. The canvas makes
// the tool current when it builds it, and the tool ends itself with done(),
// upon which the canvas lets it go (deleted once the event under way has
// been handled). Each handler decides by accepting or ignoring an event
// whether the canvas sees it; the defaults here accept every event, so an
// event a tool does not handle is consumed. An error a handler throws is
// shown in the Error box and the event is consumed. GUI thread only.
//
// A tool names what it holds of the stack (hold()); when another window
// deletes any of it (see VDXDeletionWatch), the tool's abandon() runs at
// once, before the object is freed.
class VDXSliceCanvasDelegate : public QObject, protected VDXCanvasEventHandler {
  Q_OBJECT

 public:
  explicit VDXSliceCanvasDelegate(VDXSliceEditCanvas& canvas);
  ~VDXSliceCanvasDelegate() override;

  VDXSliceEditCanvas& getCanvas() { return canvas_; }

  // Runs once the canvas has made the tool current; the default does
  // nothing (a tool that runs at once, as the snake does, starts here).
  virtual void start();
  // Paints over the canvas's section during its paint event; nothing by
  // default.
  virtual void canvasPaintEvent();

  // Runs the event through the filter as if the canvas had received it;
  // true when it was consumed.
  bool process(QEvent* event);
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The point as an image position (x, y).
  Vector<int> qpoint2Vectori(const QPoint& p) const;

 public slots:
  // Asks the canvas to end the tool; nothing of the tool is used after.
  virtual void done();

 protected:
  template <class T>
  void hold(const T& object) {
    watch_.hold(object);
  }
  // Something held is about to go: drop every pointer to it and end
  // without recording anything about it. The default calls done().
  virtual void abandon();

  // Paints the item over the canvas, from the canvas's view onto its
  // display rectangle; call it from canvasPaintEvent.
  void paintOverCanvas(const ModelItem& item);

  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void tabletMoveEvent(QTabletEvent* event) override;
  void tabletPressEvent(QTabletEvent* event) override;
  void tabletReleaseEvent(QTabletEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  VDXSliceEditCanvas& canvas_;
  VDXDeletionWatch watch_;
};
