// VDXRenderingMediator: the logic of the rendering window: one painter per
// model of the stack shown, kept in step with the stack through the event
// bus, the switch to another open stack, and the STL export.
#pragma once

#include <memory>
#include <vector>

#include "app/core/vdxeventclient.h"
#include "app/render/viewermediator.h"

class Model;
class QAction;
class QMenu;
class QWidget;
class VDXRenderingPainterGL;
class VDXRenderingToolbar;
class VDXStack;

// The painter list holds one painter per model of the stack shown, in the
// stack's model order (a new model's painter at the end), and the canvas
// holds the same painters. Events about the stack shown, its models and
// their items rebuild what they touch and frame and repaint the view; an
// event about another stack changes nothing. Inside an event batch, model
// creations, calibration changes and the events of items only mark one
// rebuild of the whole list for the batch's end; a deleted model's
// painter goes at once (it would read the model while it is drawn or
// framed); registration, spacing and section changes rebuild at once.
// The stack's reconstruction maps are brought up to date by whoever
// changes them, before they announce it.
//
// The export writes one ASCII STL file per surface model into a folder the
// user chooses ("Select export directory", remembered under
// "exportDirectory"), never replacing a file: it stops at the first file
// that exists or cannot be written and says so ("STL export: write
// error": "file already exists." or the exporter's own words, such as two
// models whose names give one file). However it ends, its box names each
// model that gave no file with the reason (a point model, one without
// items or whose contours are all empty, one with two contours at one
// depth, naming the section) and the folder with the files written in it,
// or says that nothing was; "STL export" leads with the two lines on point
// models when one of them has items. Long lists are cut after 20 entries.
// GUI thread only; every handler and command runs through the GUI guard.
class VDXRenderingMediator : public ViewerMediator, public VDXEventClient {
  Q_OBJECT

 public:
  // `window` is the parent of the mediator's boxes and the target of
  // "Close" and of the title; the mediator has no Qt parent.
  explicit VDXRenderingMediator(QWidget* window);
  ~VDXRenderingMediator() override;

  void setToolbar(VDXRenderingToolbar& toolbar) { toolbar_ = &toolbar; }
  VDXStack* getStack() const { return stack_; }
  // Shows the stack: a new painter list unless it is the stack shown; in
  // any case the stack's name as title, the view framed and repainted.
  void setStack(VDXStack& stack);
  // Drops every painter and the stack (the stack is closing).
  void forgetStack();

  // The viewer's initialisation, then the tool bar's buttons.
  void initialize() override;
  // "Snapshot", "Export to STL..." and "Close" (Ctrl+W).
  void initRenderingMenu(QMenu& menu);

  const std::vector<std::unique_ptr<VDXRenderingPainterGL>>& painters() const { return painters_; }
  bool isRefreshPending() const { return refreshPending_; }

 public slots:
  void setPreviousStack();
  void setNextStack();
  void export2AsciiSTL();

 private:
  void stackRegistrationEvent(VDXStackRegistrationEvent& event) override;
  void stackSliceSpacingEvent(VDXStackSliceSpacingEvent& event) override;
  void stackImageCalibrationEvent(VDXStackImageCalibrationEvent& event) override;
  void processSliceInsertionDeletionAction(VDXSliceInsertionDeletionAction& action) override;
  void modelCreateEvent(VDXModelCreateEvent& event) override;
  void modelDeleteEvent(VDXModelDeleteEvent& event) override;
  void modelPropertiesEvent(VDXModelPropertiesEvent& event) override;
  void modelItemCreateEvent(VDXModelItemCreateEvent& event) override;
  void modelItemDeleteEvent(VDXModelItemDeleteEvent& event) override;
  void modelItemConvertEvent(VDXModelItemConvertEvent& event) override;
  void modelItemVertexEvent(VDXModelItemVertexEvent& event) override;
  void modelItemAttributeEvent(VDXModelItemAttributeEvent& event) override;
  void atEventBatchEnd() override;

  VDXRenderingPainterGL& addModel(Model& model);
  void deletePainters();
  void refresh();
  // A rebuild of the whole list now, or at the batch's end inside one.
  void refreshWhenBatchEnds();
  VDXRenderingPainterGL* painterOf(const Model* model) const;
  // Frames the view again and repaints it.
  void reframe();
  // Runs the change on the painter of the item's model and reframes, when
  // that model has one; inside a batch only marks the rebuild.
  template <class Change>
  void changeItemPainter(const ModelItem& item, Change change);

  VDXStack* stack_;
  VDXRenderingToolbar* toolbar_;
  QWidget* window_;
  QAction* exportAction_;
  std::vector<std::unique_ptr<VDXRenderingPainterGL>> painters_;
  bool refreshPending_;
};
