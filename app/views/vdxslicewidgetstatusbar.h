// VDXSliceWidgetStatusBar: the status bar of a section view: the image
// fields and the count of the section's contours and points.
#pragma once

#include "app/views/vdximagewidgetstatusbar.h"

class VDXElidedLabel;

// The section field follows the image fields, framed like them and empty
// at first.
class VDXSliceWidgetStatusBar : public VDXImageWidgetStatusBar {
 public:
  explicit VDXSliceWidgetStatusBar(QWidget* parent);

  void setSliceInfo(const QString& text);
  QString getSliceInfo() const;

 private:
  VDXElidedLabel* sliceLabel_;
};
