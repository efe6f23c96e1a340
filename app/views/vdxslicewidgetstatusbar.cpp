// The status bar of a section view.
#include "app/views/vdxslicewidgetstatusbar.h"

#include "app/widgets/vdxelidedlabel.h"

// The field is the one that addField() adds after the image fields; setSliceInfo and getSliceInfo
// work only on its text.
VDXSliceWidgetStatusBar::VDXSliceWidgetStatusBar(QWidget* parent)
    : VDXImageWidgetStatusBar(parent), sliceLabel_(addField()) {}

void VDXSliceWidgetStatusBar::setSliceInfo(const QString& text) { sliceLabel_->setText(text); }

// Returns the whole text the label was given, even when the label shows it cut short.
QString VDXSliceWidgetStatusBar::getSliceInfo() const { return sliceLabel_->text(); }
