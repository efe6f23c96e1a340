// VDXSliceCanvas: a section view painted in software: the section's image,
// scaled once to fit the widget, and its model items are drawn into an
// off-screen buffer, which each paint copies to the screen at 1:1.
#pragma once

#include <QFrame>
#include <QPixmap>
#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/core/canvasmode.h"
#include "app/core/vdxeventclient.h"
#include "app/views/vdxwmconverter.h"

class Image;
class Model;
class ModelItem;
class StackSlice;
class VDXActionHistory;

// No window of the program opens this canvas or its editing form
// (VDXSliceEditCanvas): the section views in use are the OpenGL ones. It is
// a complete view all the same and is tested in its own right.
//
// Three frames: world (the pixels of the section's image source, (0, 0) to
// (columns - 1, rows - 1)), buffer (the pixels of the off-screen image,
// which holds the whole world rectangle scaled by a VDXWMConverter) and
// widget (the buffer's part under the view sits at the top-left corner of
// the contents rectangle). There is no zoom or scrolling: the buffer fills
// the contents rectangle with the section's display aspect, and the view
// is the world rectangle. Conversions need a buffer and a section image
// of at least 2 x 2 pixels; without them points and lengths come back
// unchanged.
//
// The buffer is rebuilt on every change: the image (read from the
// section's image source, the last image read being kept for the next
// refresh of the same source) resized by nearest neighbour to the buffer,
// then every item of the section in list order (VDXPainter); in mode
// Foreground the window colour in place of the image. Work is deferred
// while the canvas is hidden and done once at the next show. Edits reach
// the canvas on the event bus: any item event of the section shown, and
// model deletion or property changes of a model with an item on it,
// rebuild the buffer, visible or not. An error of those refreshes (the
// image cannot be read) is shown in the Error box after the handler;
// setSlice and setMode pass theirs on. GUI thread only.
class VDXSliceCanvas : public QFrame, private VDXEventClient {
  Q_OBJECT

 public:
  explicit VDXSliceCanvas(QWidget* parent = nullptr);
  ~VDXSliceCanvas() override;

  // Nothing when the section is already shown.
  void setSlice(StackSlice& slice);
  StackSlice* getSlice() { return slice_; }
  const StackSlice* getSlice() const { return slice_; }
  bool isEmpty() const { return slice_ == nullptr; }
  // Forgets the section and the image kept, and repaints.
  void clear();

  CanvasMode getMode() const { return mode_; }
  bool isBackgroundEnabled() const { return mode_ != CanvasMode::Foreground; }
  bool isForegroundEnabled() const { return mode_ != CanvasMode::Background; }
  // Rebuilds the buffer and repaints.
  void applyCanvasModeChange();

  // The world rectangle; the null rectangle without a section.
  QRect worldRect() const;
  QRect getView() const { return view_; }
  virtual void resetView();
  // Moves the rectangle, keeping its size, so that it lies in the world.
  void ensureValidView(QRect& rect) const;
  // The contents rectangle's top-left with the buffer's size; the null
  // rectangle without a buffer.
  virtual QRect displayRect() const;

  QPoint worldToBuffer(const QPoint& p) const;
  QRect worldToBuffer(const QRect& r) const;
  QPoint bufferToWorld(const QPoint& p) const;
  QRect bufferToWorld(const QRect& r) const;
  QPoint widgetToBuffer(const QPoint& p) const;
  QRect widgetToBuffer(const QRect& r) const;
  QRect bufferToWidget(const QRect& r) const;
  QPoint widgetToWorld(const QPoint& p) const;
  QRect widgetToWorld(const QRect& r) const;
  QRect worldToWidget(const QRect& r) const;
  // Lengths along x.
  int worldToWidget(int length) const;
  int widgetToWorld(int length) const;

  // The one undo history of the section's stack, on which the editing
  // tools record their steps (std::bad_cast when the stack is not an
  // application stack, ProgramError without a section).
  VDXActionHistory& history();

  virtual QSize computeBufferSize() const;
  void resizeBuffer();
  void refreshBuffer();
  void refreshBufferBackground();
  void refreshBufferForeground();
  virtual void sliceChange();
  virtual void sizeChange();

  // A diagnostic dump of the sizes and the view on standard output.
  void print(const std::string& text) const;

 public slots:
  void setMode(CanvasMode mode);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

  // Paints the section (or the window colour) and the outline; the
  // editing form paints its tool over it.
  void paintSection(QPainter& painter);

 private:
  void sliceImageCalibrationEvent(VDXSliceImageCalibrationEvent& event) override;
  void modelDeleteEvent(VDXModelDeleteEvent& event) override;
  void modelPropertiesEvent(VDXModelPropertiesEvent& event) override;
  void modelItemCreateEvent(VDXModelItemCreateEvent& event) override;
  void modelItemDeleteEvent(VDXModelItemDeleteEvent& event) override;
  void modelItemVertexEvent(VDXModelItemVertexEvent& event) override;
  void modelItemAttributeEvent(VDXModelItemAttributeEvent& event) override;
  void modelItemSelectEvent(VDXModelItemSelectEvent& event) override;
  void modelItemConvertEvent(VDXModelItemConvertEvent& event) override;

  void modelEvent(const Model& model);
  void itemEvent(const ModelItem& item);
  // The converter between the world and the buffer; none while either is
  // too small to convert.
  std::optional<VDXWMConverter> converter() const;
  // The section's full-size image, read once per image source.
  const Image& sectionImage();

  StackSlice* slice_ = nullptr;
  std::unique_ptr<QPixmap> buffer_;
  QRect view_;
  CanvasMode mode_ = CanvasMode::Allground;
  bool sliceRefreshPending_ = false;
  std::unique_ptr<Image> image_;
  std::optional<std::uint64_t> imageSerial_;
  bool modeRefreshPending_ = false;
};
