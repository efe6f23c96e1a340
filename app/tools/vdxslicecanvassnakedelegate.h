// VDXSliceCanvasSnakeDelegate: the software-painted editor's active
// contour: fits a snake to the section image from a selected contour, on
// its section or on every section of the stack.
#pragma once

#include <memory>

#include "app/views/vdxslicecanvasdelegate.h"
#include "foundation/progressproxy.h"
#include "image/pixelmatrix.h"
#include "processing/snake.h"
#include "processing/snakedriver.h"

class ModelItem;
class StackSlice;
class VDXSnakeConfig;

// Built from the context menu's "Edit" > "Run snake" on the first item
// with a selection; it runs at once (start) and ends when the run does.
// The canvas monitors it: the driver's notices are relayed, and every
// fifth step repaints the canvas and processes pending events, so that
// Escape (which cancels the driver) reaches it. The "Snake parameters"
// dialog offers the model's settings, or alpha 1, threshold 1 and reg.
// max 3 for a model without; rejected, nothing runs.
//
// On the item's section (at most 2000 steps, the running contour painted
// over the canvas): a failure shows "The snake has aborted..." and a
// cancel stores nothing; otherwise every second vertex of the result
// (indexes 0, 2, 4, ...) becomes a new item of the item's model, one undo
// step on the stack's history. With "Run on every slice", every section
// of the stack in order (at most 1000 steps each, starting from the item's
// contour) until the run is cancelled: a failing section is skipped
// silently, and each item made is a step of its own. The item, its model
// or its section deleted while the settings dialog is open: nothing runs
// or is stored. GUI thread only.
class VDXSliceCanvasSnakeDelegate : public VDXSliceCanvasDelegate, public ProgressProxy {
 public:
  VDXSliceCanvasSnakeDelegate(VDXSliceEditCanvas& canvas, ModelItem& item);
  ~VDXSliceCanvasSnakeDelegate() override;

  void start() override;
  void canvasPaintEvent() override;

  using ProgressProxy::subjectProgressed;
  void subjectProgressed(unsigned int step, unsigned int total) override;

  // False when the settings dialog is rejected or the item is deleted
  // while it is open; otherwise the model keeps the settings.
  bool initSnakeConfig();
  void runOverSlice();
  void runOverStack();
  void run();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // The source contour, its model or its section deleted meanwhile: the
  // run stops as Escape stops it and stores nothing; the run ends the tool.
  void abandon() override;

 private:
  // Runs the snake from the start contour on the image; the result gets
  // its final contour.
  void runSnake(const PixelMatrix<float>& image, const Curve<float>& start, Curve<float>& result,
                int steps);
  // A new item of the source's model on the section from every second
  // vertex of the contour, recorded as one step.
  void storeContour(StackSlice& slice, const Curve<float>& contour);

  ModelItem& item_;
  std::unique_ptr<VDXSnakeConfig> config_;
  SnakeDriver<float, float> driver_;
  Snake<float, float> snake_;
  bool running_ = false;
  // Set once what the tool holds is deleted; the item is then not read.
  bool abandoned_ = false;
};
