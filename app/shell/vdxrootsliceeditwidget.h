// VDXRootSliceEditWidget: the single-section editor of a root window.
#pragma once

#include <QPoint>

#include "app/views/vdxsliceeditwidget.h"

class VDXRootSliceEditWidgetMediator;

// A slice editor whose mediator reads through the root windows' shared
// image server. Built like every image view: construct, hand over the tool
// bar, status bar and grey-level slider, then initialize().
class VDXRootSliceEditWidget : public VDXSliceEditWidget {
  Q_OBJECT

 public:
  explicit VDXRootSliceEditWidget(QWidget* parent);
  ~VDXRootSliceEditWidget() override;

  // The mediator as the root editor's (std::bad_cast for another kind).
  VDXRootSliceEditWidgetMediator& getMediator() const;

 public slots:
  // Scrolls the view so that `origin` (image pixels) is its top-left
  // corner, then announces the view it shows (viewChanged), so that an
  // overview's frame follows a drag to where the editor really went.
  void setViewOrigin(const QPoint& origin);

 protected:
  std::unique_ptr<VDXImageWidgetMediator> newMediator() override;
};
