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

 private:
  VDXSliceWidget* sliceWidget_;
};
