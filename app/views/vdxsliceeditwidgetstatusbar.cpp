// The status bar of the slice editor.
#include "app/views/vdxsliceeditwidgetstatusbar.h"

#include "app/widgets/vdxelidedlabel.h"

VDXSliceEditWidgetStatusBar::VDXSliceEditWidgetStatusBar(QWidget* parent)
    : VDXSliceWidgetStatusBar(parent), editModeLabel_(addField()) {}

void VDXSliceEditWidgetStatusBar::setEditModeInfo(const QString& text) {
  editModeLabel_->setText(text);
}

QString VDXSliceEditWidgetStatusBar::getEditModeInfo() const { return editModeLabel_->text(); }
