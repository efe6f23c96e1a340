// VDXImageWidget: the passive widget of an image view: the canvas with its
// two scroll bars, built in two phases through virtual factories so that
// every section view shares one framework.
#pragma once

#include <QRect>
#include <QWidget>
#include <memory>

class BlackWhiteDoubleSlider;
class QScrollBar;
class QToolBar;
class VDXImageServer;
class VDXImageWidgetCanvas;
class VDXImageWidgetMediator;
class VDXImageWidgetStatusBar;

// The owner constructs the widget, may hand it a status bar, a tool bar and
// a grey-level slider (all stay the owner's), then calls initialize(),
// which makes the canvas (newCanvas()) and the mediator (newMediator()),
// hands the parts to the mediator and lays the canvas out with a
// horizontal bar below it and a vertical one to its right, 16 pixels
// thick. Subclasses return their own canvas and mediator from the
// factories. Before initialize() there is no mediator, and the calls that
// forward to it must not be made.
//
// A widget without parent is a window of its own: 300 x 400 pixels, deleted
// when closed. The mediator goes before the widget's children, so the
// canvas outlives it.
class VDXImageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit VDXImageWidget(QWidget* parent);
  ~VDXImageWidget() override;

  // Effective only before initialize().
  void setStatusBar(VDXImageWidgetStatusBar& statusBar);
  void setToolBar(QToolBar& toolBar);
  void setBlackWhiteDoubleSlider(BlackWhiteDoubleSlider& slider);

  // The second construction phase; call once.
  virtual void initialize();

  VDXImageWidgetMediator& getMediator() const;

  // Forwarded to the mediator.
  void setActionsEnabled(bool on);
  void setImageServer(VDXImageServer& server);
  VDXImageServer& getImageServer() const;
  void removeImageServer();
  void clear();

  void setScrollBarVisible(bool visible);
  // Emits viewChanged(rect).
  void notifyViewChange(const QRect& rect);

  // A status bar of the view's kind, with this widget as parent, for an
  // owner that wants one; initialize() never calls it.
  virtual VDXImageWidgetStatusBar* newStatusBar();

 signals:
  // The visible image rectangle, in image pixels, corners inclusive; a null
  // rectangle when the view is emptied.
  void viewChanged(const QRect& rect);

 protected:
  // A canvas child of this widget.
  virtual VDXImageWidgetCanvas* newCanvas();
  virtual std::unique_ptr<VDXImageWidgetMediator> newMediator();

 private:
  std::unique_ptr<VDXImageWidgetMediator> mediator_;
  QScrollBar* horizontalScrollBar_;
  QScrollBar* verticalScrollBar_;
  VDXImageWidgetStatusBar* statusBar_;
  QToolBar* toolBar_;
  BlackWhiteDoubleSlider* slider_;
};
