// VDXSliceWidgetMediator: the logic of a section view: the section shown,
// the display mode with its three commands, repainting on changes of the
// section's models and items, and the count of contours and points.
#pragma once

#include "app/core/canvasmode.h"
#include "app/views/vdximagewidgetmediator.h"

class QAction;
class QActionGroup;
class StackSlice;
class VDXSliceWidget;
class VDXSliceWidgetCanvas;
class VDXSliceWidgetStatusBar;

// The display commands "Display images only", "Display items only" and
// "Display images and items" (checked at first) are exclusive and go to
// the tool bar after the image commands. Their slots set the canvas's mode,
// repaint and emit canvasModeChanged; they leave the checked command alone
// (only a click changes it).
//
// Showing a section hands its calibration and image source to the view and
// counts its items; showing the section already shown does nothing. Events
// about an item on the shown section, or a model with an item on it,
// repaint the view and count again; a new calibration of the shown
// section is taken over. The count reads "<c> contour(s)", "<p> point(s)"
// or both joined by ", " (a point item counts its vertices), and is empty
// for a section without items or no section.
class VDXSliceWidgetMediator : public VDXImageWidgetMediator {
  Q_OBJECT

 public:
  explicit VDXSliceWidgetMediator(VDXSliceWidget& widget);

  VDXSliceWidgetCanvas& getCanvas();
  const VDXSliceWidgetCanvas& getCanvas() const;
  VDXSliceWidgetStatusBar& getStatusBar();
  const VDXSliceWidgetStatusBar& getStatusBar() const;

  // The image commands, then the display commands onto the tool bar.
  void initialize() override;
  virtual void setSlice(StackSlice& slice);
  // ProgramError "No slice in this canvas" while no section is shown.
  StackSlice& getSlice();
  // Forgets the section and empties the view and the count.
  void clear() override;

  void updateSliceInfo();

  void sliceImageCalibrationEvent(VDXSliceImageCalibrationEvent& event) override;
  void modelCreateEvent(VDXModelCreateEvent& event) override;
  void modelDeleteEvent(VDXModelDeleteEvent& event) override;
  void modelPropertiesEvent(VDXModelPropertiesEvent& event) override;
  void modelItemCreateEvent(VDXModelItemCreateEvent& event) override;
  void modelItemDeleteEvent(VDXModelItemDeleteEvent& event) override;
  void modelItemVertexEvent(VDXModelItemVertexEvent& event) override;
  void modelItemAttributeEvent(VDXModelItemAttributeEvent& event) override;
  void modelItemSelectEvent(VDXModelItemSelectEvent& event) override;
  void modelItemConvertEvent(VDXModelItemConvertEvent& event) override;

 public slots:
  void setBackgroundMode();
  void setForegroundMode();
  void setAllgroundMode();

 signals:
  void canvasModeChanged(CanvasMode mode);

 protected:
  // Repaint and count again when the model has an item on the section.
  void modelEvent(VDXModelEvent& event);
  // Repaint and count again when the item lies on the section.
  void modelItemEvent(VDXModelItemEvent& event);

 private:
  void setMode(CanvasMode mode);
  void refreshFor(const StackSlice* slice);

  QActionGroup* modes_;
  QAction* backgroundAction_;
  QAction* foregroundAction_;
  QAction* allgroundAction_;
};
