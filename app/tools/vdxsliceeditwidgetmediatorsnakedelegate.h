// VDXSliceEditWidgetMediatorSnakeDelegate: the slice editor's active
// contour ("Run Snake"): fits a snake to the section image from the
// selected contour, on its section or on a range of sections around it.
#pragma once

#include <memory>
#include <string>

#include "app/views/vdxsliceeditwidgetmediatordelegate.h"
#include "foundation/progressproxy.h"
#include "image/pixelmatrix.h"
#include "processing/snake.h"
#include "processing/snakedriver.h"

class ModelItem;
class StackSlice;
class VDXActionHistory;
class VDXSnakeConfig;

// One run is one activate(), while the section is locked and the edit mode
// reads "SNAKE" ("READY" after). The source is the section's last item
// with a selection (the command runs on one whole Polygon contour). The
// "Snake parameters" dialog offers the model's stored settings with both
// run options off, or, for a model without settings, the tool's last ones
// with alpha 1, threshold 7, reg. max 2.5 and scale 1; accepted, the run
// uses them with search distance 50 and reg. min half reg. max, and the
// model keeps them (its seven settings, not the options); rejected, the
// tool ends with nothing changed.
//
// Each section's image is read from its image source (the frame in which
// contours are drawn, whatever the pixel aspect), reduced by the scale
// (nearest neighbour; a scale below 1 counts as 1), and taken as grey
// (a colour image by its only channel, or converted to grey). The snake
// starts from the source contour divided by the scale and runs at most
// 5000 steps; its result, multiplied back and rounded half up, becomes a
// new item of the source's model on that section. The source contour
// stays. All items of one run form one undo step ("Item creation"); a run
// that makes none records nothing.
//
// On the source's section alone, the running contour is drawn over the
// section and refreshed every fifth step, when pending events are
// processed: "Cancel" (Escape) then stops the run, leaving no item and no
// message. A snake that fails (it collapses, its image cannot be read)
// shows "The snake has aborted..." and leaves no item.
//
// With "Run on every slice", "nSlices" asks how many sections on each side
// (0 for the whole stack; Cancel ends the run with nothing changed); the
// sections run from the source's down to the first of the range, then
// upward from the next one, under a progress dialog (the running contour
// is not drawn). With propagation each section starts from the result of
// the section before it in this order (back to the source contour when the
// upward part begins), otherwise every section starts from the source
// contour. A failing section is skipped silently. The dialog's Cancel
// abandons the section in progress and starts no other; the sections done
// before keep their items (one undo step still removes them all).
//
// The tool relays its driver's start, step and finish notices (not its
// texts) to its monitors, and tells them "Running snake..." at the start
// of a run and the name of each section of a range run.
//
// Another window deleting the source contour, its model or its section
// while the run processes events stops the run as "Cancel" does: the
// items of the run are not recorded. Deleted while a dialog of the tool
// is open, it ends the tool once the dialog returns, with nothing run or
// stored.
class VDXSliceEditWidgetMediatorSnakeDelegate : public VDXSliceEditWidgetMediatorDelegate,
                                                public ProgressProxy {
  Q_OBJECT

 public:
  explicit VDXSliceEditWidgetMediatorSnakeDelegate(VDXSliceEditWidgetMediator& mediator);
  ~VDXSliceEditWidgetMediatorSnakeDelegate() override;

  void deactivate() override;

  using ProgressProxy::subjectProgressed;
  void subjectProgressed(unsigned int step, unsigned int total) override;
  // The driver's texts stay with the tool.
  void subjectProgressed(const std::string& message) override;

 public slots:
  void activate() override;
  // Stops a running snake (the driver's cancel); nothing while inactive.
  void cancel() override;

 protected:
  // The source contour, its model or its section deleted meanwhile: the
  // run stops, its snake leaves the canvas, and it records nothing.
  void abandon() override;

 private:
  struct Range {
    int first;
    int last;
  };

  void run();
  // False when the settings dialog is rejected or the source is deleted
  // while it is open; otherwise the model keeps the settings.
  bool initSnakeConfig();
  // The section's image as the snake's raster.
  void initPixelMatrix(const StackSlice& slice);
  // The snake item takes the snake's contour at full scale.
  void updateSnakeItem();
  // One section; on success the contour becomes the snake's result and the
  // new item's creation joins the open step.
  void runOverSlice(StackSlice& slice, Curve<float>& contour, VDXActionHistory& history);
  void runOverStack(const Curve<float>& start, const Range& range, VDXActionHistory& history);
  // The sections of a range run; false when "nSlices" is cancelled.
  bool askRange(Range& range) const;
  unsigned int scale() const;

  ModelItem* source_ = nullptr;
  std::unique_ptr<ModelItem> snakeItem_;
  PixelMatrix<float> image_;
  std::unique_ptr<VDXSnakeConfig> config_;
  SnakeDriver<float, float> driver_;
  Snake<float, float> snake_;
  bool overStack_ = false;
  bool abandoned_ = false;
};
