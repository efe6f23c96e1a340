// VDXSliceWidget: the view of one section of a stack: its image and, over
// it, its model items.
#pragma once

#include "app/views/vdximagewidget.h"

class StackSlice;
class VDXSliceWidgetMediator;

// An image widget whose factories make the section view's canvas,
// mediator and status bar. Built like every image view: construct, hand
// over the parts wanted, initialize(). The section is shown until another
// one is set or the view is cleared; the view never owns it.
class VDXSliceWidget : public VDXImageWidget {
  Q_OBJECT

 public:
  explicit VDXSliceWidget(QWidget* parent);

  // The mediator as the section view's (std::bad_cast for another kind).
  VDXSliceWidgetMediator& getMediator() const;

  // Through the mediator's virtual setSlice, so that subclasses' mediators
  // take over.
  void setSlice(StackSlice& slice);
  // ProgramError "No slice in this canvas" while no section is shown.
  StackSlice& getSlice() const;

  VDXImageWidgetStatusBar* newStatusBar() override;

 public slots:
  void setBackgroundMode();
  void setForegroundMode();
  void setAllgroundMode();

 protected:
  VDXImageWidgetCanvas* newCanvas() override;
  std::unique_ptr<VDXImageWidgetMediator> newMediator() override;
};
