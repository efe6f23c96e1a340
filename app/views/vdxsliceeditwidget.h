// VDXSliceEditWidget: the slice editor: the view of one section with
// contour editing: a context menu, commands that follow the section's
// selection, editing tools, and a preview item and rubber line over the
// section.
#pragma once

#include "app/views/vdxsliceedittools.h"
#include "app/views/vdxslicewidget.h"

class VDXSliceEditWidgetMediator;

// A section view whose factories make the editor's canvas, mediator and
// status bar. Built like every image view: construct, hand over the parts
// wanted and the tool maker, then initialize(); without a tool maker the
// editor has its commands and menus but no tool behind them.
class VDXSliceEditWidget : public VDXSliceWidget {
  Q_OBJECT

 public:
  explicit VDXSliceEditWidget(QWidget* parent);

  // Effective only before initialize().
  void setToolMaker(VDXSliceEditToolMaker maker) { toolMaker_ = std::move(maker); }
  const VDXSliceEditToolMaker& getToolMaker() const { return toolMaker_; }

  // The mediator as the editor's (std::bad_cast for another kind).
  VDXSliceEditWidgetMediator& getMediator() const;

  VDXImageWidgetStatusBar* newStatusBar() override;

 protected:
  VDXImageWidgetCanvas* newCanvas() override;
  std::unique_ptr<VDXImageWidgetMediator> newMediator() override;

 private:
  VDXSliceEditToolMaker toolMaker_;
};
