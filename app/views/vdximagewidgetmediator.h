// VDXImageWidgetMediator: the logic of an image view: zoom, best fit,
// scrolling and centring with their twelve commands, the status texts,
// the announcement of the visible rectangle, the image server, and the
// view's two standing tools.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include "app/core/vdxeventclient.h"
#include "app/views/vdximagewidgetcanvas.h"
#include "app/widgets/vdxactiontable.h"
#include "foundation/progressproxy.h"

class BlackWhiteDoubleSlider;
class ImageSource;
class PixelCalibration;
class QAction;
class QResizeEvent;
class QScrollBar;
class QToolBar;
class VDXImageProxy;
class VDXImageServer;
class VDXImageWidget;
class VDXImageWidgetMediatorPanDelegate;
class VDXImageWidgetMediatorPixelInfoDelegate;
class VDXImageWidgetStatusBar;

// Built by the widget's initialize(): the constructor makes the commands,
// then the widget hands over the canvas, the scroll bars and the optional
// status bar, tool bar and grey-level slider, and calls initialize().
//
// Commands (shortcuts in the window's context; the bracketed ones exist
// only for their keys): "Zoom in" (+), "Zoom out" (-), "Best fit" (=),
// "[stepUp]", "[stepDown]", "[stepRight]", "[stepLeft]" (arrows),
// "Scroll up", "Scroll down", "Scroll right", "Scroll left" (Ctrl+arrows),
// "[Center]" (C). Zoom in doubles a zoom below 1 and adds 1 from 1 on, up
// to 64; zoom out the reverse, down to 0.03125; both keep the view's
// centre and leave best-fit mode to the nearest plain zoom. Page scrolls
// move by a third of the view, steps by one image pixel; "[Center]" centres
// the view on the pixel under the pointer. While the proxy knows no image
// size, the zoom, fit and page commands are off; at the limits, the one
// that cannot go further is off. setActionsEnabled(false) turns every
// command of the canvas and of the tool bar off until it is turned on
// again, whatever the images that arrive meanwhile.
//
// The view is announced (VDXImageWidget::viewChanged) after every zoom,
// scroll, image change and resize, and as a null rectangle when the view
// is emptied. Status texts (with a status bar): the image type ("8 bits",
// "8 bits, indexed", "16 bits", "RGB 24 bits", "RGB 32 bits"; "Cannot read
// image" after a failed load), its size ("<w>x<h> [<n> bytes]", "[<n>
// Kb]", "[<x> Mb]", "[<x> Gb]": thresholds in powers of ten, divisors in
// powers of two; the failure's text after a failed load) and the zoom
// ("<z>%").
//
// The mediator relays the proxy's loading progress to its own monitors,
// follows the preferences on the event bus (repainting for a new
// background colour) and owns the pan and pixel-information tools, which
// it ends before it goes. GUI thread only; every command and handler runs
// behind the GUI guard.
class VDXImageWidgetMediator : public QObject, public ProgressProxy, public VDXEventClient {
  Q_OBJECT

 public:
  explicit VDXImageWidgetMediator(VDXImageWidget& widget);
  ~VDXImageWidgetMediator() override;

  // Stores the canvas and filters its events (resizes).
  virtual void setCanvas(VDXImageWidgetCanvas& canvas);
  void setScrollBars(QScrollBar& horizontal, QScrollBar& vertical);
  virtual void setStatusBar(VDXImageWidgetStatusBar& statusBar);
  virtual void setToolBar(QToolBar& toolBar);
  void setBlackWhiteDoubleSlider(BlackWhiteDoubleSlider& slider);
  // Commands onto the canvas (and the tool bar), the proxy followed, the
  // slider connected, the two tools made.
  virtual void initialize();

  VDXImageWidget& getWidget() { return widget_; }
  const VDXImageWidget& getWidget() const { return widget_; }
  VDXImageWidgetCanvas& getCanvas() { return *canvas_; }
  const VDXImageWidgetCanvas& getCanvas() const { return *canvas_; }
  bool hasCanvas() const { return canvas_ != nullptr; }
  VDXImageWidgetStatusBar& getStatusBar() { return *statusBar_; }
  const VDXImageWidgetStatusBar& getStatusBar() const { return *statusBar_; }
  bool hasStatusBar() const { return statusBar_ != nullptr; }
  QToolBar& getToolBar() { return *toolBar_; }
  bool hasToolBar() const { return toolBar_ != nullptr; }
  QScrollBar& getHorizontalScrollBar() { return *horizontalScrollBar_; }
  QScrollBar& getVerticalScrollBar() { return *verticalScrollBar_; }
  VDXImageProxy& getImageProxy();
  const VDXImageProxy& getImageProxy() const;

  // ProgramError "This mediator has no image server" without one.
  VDXImageServer& getImageServer();
  // A different server is stored and handed to the proxy.
  void setImageServer(VDXImageServer& server);
  // Empties the view, then forgets the server.
  void removeImageServer();
  // Empties the proxy and gives it the server and then the source, which
  // tells the proxy the image's size and starts the load; the image
  // arrives later. Without server the proxy stays empty and the server's
  // ProgramError passes on.
  void setImageSource(const ImageSource& source);
  void setPixelCalibration(const PixelCalibration& calibration);
  // Moves the canvas's origin (clamped) and the scroll bars with it (their
  // signals blocked), and repaints; nothing is announced.
  void setViewOrigin(const QPoint& origin);
  void setActionsEnabled(bool on);
  // Empties the view: no image, origin (0, 0), empty texts, commands off,
  // a null rectangle announced. The server stays.
  virtual void clear();

  // A resize of the canvas refreshes the view; never consumes the event.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void preferencesEvent(VDXPreferencesEvent& event) override;

 protected:
  // The announcement of the canvas's current view.
  void notifyViewChange();
  void updateActions();

 private slots:
  void increaseZoomFactor();
  void decreaseZoomFactor();
  void bestFitZoomFactor();
  void stepScrollUp();
  void stepScrollDown();
  void stepScrollRight();
  void stepScrollLeft();
  void pageScrollUp();
  void pageScrollDown();
  void pageScrollRight();
  void pageScrollLeft();
  void centerView();
  void scrollBarChange();
  void imageProxyChange();

 private:
  // The zoom step of the zoom commands, keeping the view's centre.
  void zoom(bool in);
  // Moves the origin by (dx, dy) and shows it on the scroll bar of the
  // axis, which repaints through scrollBarChange when the value changes.
  void scroll(int dx, int dy);
  void resizeEvent(QResizeEvent* event);
  void updateScrollBars();
  void updateImageInfo();
  void updateZoomInfo();
  bool hasImageSize() const;

  VDXImageWidget& widget_;
  QPointer<VDXImageWidgetCanvas> canvas_;
  VDXImageWidgetStatusBar* statusBar_;
  QScrollBar* horizontalScrollBar_;
  QScrollBar* verticalScrollBar_;
  QToolBar* toolBar_;
  BlackWhiteDoubleSlider* slider_;
  VDXActionTable commands_;
  QAction* zoomInAction_;
  QAction* zoomOutAction_;
  QAction* bestFitAction_;
  QAction* stepUpAction_;
  QAction* stepDownAction_;
  QAction* stepRightAction_;
  QAction* stepLeftAction_;
  QAction* scrollUpAction_;
  QAction* scrollDownAction_;
  QAction* scrollRightAction_;
  QAction* scrollLeftAction_;
  QAction* centerAction_;
  bool actionsEnabled_;
  VDXImageWidgetMediatorPanDelegate* panTool_;
  VDXImageWidgetMediatorPixelInfoDelegate* pixelInfoTool_;
  QPointer<VDXImageServer> imageServer_;
};
