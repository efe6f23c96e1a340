// VDXPanoramaCanvas: a panorama thumbnail: a section view of fixed size in
// a thin frame.
#pragma once

#include <QFrame>

#include "app/core/canvasmode.h"

class StackSlice;
class VDXSliceWidget;

// The view inside has its actions off and no scroll bars, so the
// thumbnails, which share the window with the section editor, neither
// steal its shortcuts nor scroll. It loads its images from the panorama
// image server of the section's stack, which keeps them reduced to 256 x
// 256 pixels for the stack's life.
//
// Each view holds a GL context and framebuffer of its own (megabytes on a
// software renderer), and every repaint of one composes the whole window
// again. So the view is shown only once the thumbnail first comes into
// view, and repaints only while it is in view; its image loads either way.
class VDXPanoramaCanvas : public QFrame {
  Q_OBJECT

 public:
  // A 256 x 256 view in a one-pixel box.
  explicit VDXPanoramaCanvas(QWidget* parent);

  // Shows s, a section of a VDXStack, from that stack's panorama server.
  void setSlice(StackSlice& s);
  // The section shown; the view's ProgramError when none.
  StackSlice& getSlice();
  // Images only, items only, or both; other values change nothing.
  void setCanvasMode(CanvasMode mode);
  // The view's size in logical pixels; the frame adds its width around it.
  void setThumbnailSize(const QSize& size);
  // Shows nothing and lets go of the image server, so the stack that owns
  // it may close.
  void clear();
  // Whether the thumbnail lies in the panorama's viewport.
  void setInView(bool inView);

 private:
  VDXSliceWidget* sliceWidget_;
};
