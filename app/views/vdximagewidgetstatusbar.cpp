// The status bar of an image view.
#include "app/views/vdximagewidgetstatusbar.h"

#include "app/widgets/vdxelidedlabel.h"

// The fields are made in the initializer list, which runs in the order the members are declared.
// addField places each new field to the right, so that declaration order is also the left-to-right
// order on screen. Reordering the members reorders the fields.
VDXImageWidgetStatusBar::VDXImageWidgetStatusBar(QWidget* parent)
    : QStatusBar(parent),
      imageTypeLabel_(addField()),
      imageSizeLabel_(addField()),
      zoomLabel_(addField()),
      pixelLabel_(addField()) {}

// The bar is the label's parent, so the bar deletes it. A stretch of 0 keeps each field at its
// size hint instead of sharing out spare room. A permanent widget is not covered by temporary
// status messages.
VDXElidedLabel* VDXImageWidgetStatusBar::addField() {
  auto* const label = new VDXElidedLabel(this);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  addPermanentWidget(label, 0);
  return label;
}

void VDXImageWidgetStatusBar::setImageTypeInfo(const QString& text) {
  imageTypeLabel_->setText(text);
}

void VDXImageWidgetStatusBar::setImageSizeInfo(const QString& text) {
  imageSizeLabel_->setText(text);
}

void VDXImageWidgetStatusBar::setZoomInfo(const QString& text) { zoomLabel_->setText(text); }

void VDXImageWidgetStatusBar::setPixelInfo(const QString& text) { pixelLabel_->setText(text); }

QString VDXImageWidgetStatusBar::getImageTypeInfo() const { return imageTypeLabel_->text(); }

QString VDXImageWidgetStatusBar::getImageSizeInfo() const { return imageSizeLabel_->text(); }

QString VDXImageWidgetStatusBar::getZoomInfo() const { return zoomLabel_->text(); }

QString VDXImageWidgetStatusBar::getPixelInfo() const { return pixelLabel_->text(); }
