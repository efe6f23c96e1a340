// VDXPanoramaCanvas: a panorama thumbnail: a frame of fixed size that asks
// for its section's reduced image and shows it through a section view lent
// while the thumbnail is on screen.
#pragma once

#include <QFrame>
#include <memory>

#include "app/core/canvasmode.h"

class StackSlice;
class VDXImageProxy;
class VDXSliceWidget;

// The image: the canvas's own proxy asks the panorama image server of the
// section's stack for it as soon as the section is given, on screen or
// not; the server keeps it reduced to 256 x 256 pixels for the stack's
// life, so that reduced image is the thumbnail's whole cache. Its arrival
// (or the failure of its load) is announced by thumbnailChanged().
//
// The drawing: a section view holds a GL context and framebuffer of its own
// (megabytes on a software renderer) and every repaint of one composes the
// whole window again, so views are not the thumbnails' own. The panorama
// lends one (setView) to a thumbnail on screen and takes it back (takeView)
// when the thumbnail leaves the screen. A view has its actions off, no
// scroll bars and no multisampling, so the thumbnails, which share the
// window with the section editor, neither steal its shortcuts nor scroll,
// and draws the section as the canvas's mode says. Without a view the
// inside of the frame has the image views' background colour, as an empty
// view would. A thumbnail whose image cannot be read is lent no view: it
// writes "Cannot read image" and the reason (the failure's text, which
// names the file) over that colour.
class VDXPanoramaCanvas : public QFrame {
  Q_OBJECT

 public:
  // A 256 x 256 thumbnail in a one-pixel box, without section or view.
  explicit VDXPanoramaCanvas(QWidget* parent);
  ~VDXPanoramaCanvas() override;

  // Shows s, a section of a VDXStack, from that stack's panorama server:
  // asks for its image unless the same image is already asked for, and
  // gives the section to the lent view. ProgramError "The section belongs
  // to no open stack" when s is no VDXStack's.
  void setSlice(StackSlice& s);
  // The section shown; ProgramError "No slice in this canvas" when none.
  StackSlice& getSlice();
  // Images only, items only, or both; other values change nothing.
  void setCanvasMode(CanvasMode mode);
  // The thumbnail's size in logical pixels; the frame adds its width
  // around it.
  void setThumbnailSize(const QSize& size);
  // Shows nothing and lets go of the image server, so the stack that owns
  // it may close; a lent view is emptied too, and stays lent.
  void clear();

  // The thumbnail image as the server hands it over (the reduced image
  // only), or the reason its load failed.
  const VDXImageProxy& getImageProxy() const { return *proxy_; }
  // Whether the image has arrived: a view lent now draws it at once.
  bool wantsView() const;

  // A view for thumbnails, hidden, a child of parent.
  static VDXSliceWidget* newView(QWidget* parent);
  // Lends the view (made by newView, not lent elsewhere): it becomes this
  // frame's child, shows the section in the canvas's mode, and shows.
  void setView(VDXSliceWidget& view);
  bool hasView() const { return view_ != nullptr; }
  // Takes the lent view back, emptied, hidden and a child of parent; null
  // when none is lent.
  VDXSliceWidget* takeView(QWidget& parent);

 signals:
  // The image arrived or its load failed.
  void thumbnailChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Gives the lent view the server and the section.
  void showSliceInView();

  std::unique_ptr<VDXImageProxy> proxy_;
  StackSlice* slice_;
  CanvasMode mode_;
  VDXSliceWidget* view_;
};
