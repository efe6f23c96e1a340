// VDXSliceEditWidgetStatusBar: the status bar of the slice editor: the
// section view's fields and the mode of the running editing tool.
#pragma once

#include "app/views/vdxslicewidgetstatusbar.h"

class VDXElidedLabel;

// The edit-mode field follows the section field, framed like it and empty
// at first. The tools write it ("CREATE", "SNAKE", "MOVE", "INSERT",
// "DELETE" while they run; "READY" or nothing when they end).
class VDXSliceEditWidgetStatusBar : public VDXSliceWidgetStatusBar {
 public:
  explicit VDXSliceEditWidgetStatusBar(QWidget* parent);

  void setEditModeInfo(const QString& text);
  QString getEditModeInfo() const;

 private:
  VDXElidedLabel* editModeLabel_;
};
