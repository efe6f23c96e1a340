// VDXImageWidgetStatusBar: the status bar of an image view: the image's
// type, its size, the zoom and the pixel under the pointer.
#pragma once

#include <QStatusBar>

class VDXElidedLabel;

// Four framed text fields, left to right: image type, image size, zoom and
// pixel information, each sized to its text where there is room; a text
// too long for the room left (a read error) is cut short, whole in its
// tool tip, and never widens the window. The view's mediator writes the
// first three, the pixel-information tool the fourth. Passive: it only
// shows what it is given.
class VDXImageWidgetStatusBar : public QStatusBar {
 public:
  explicit VDXImageWidgetStatusBar(QWidget* parent);

  void setImageTypeInfo(const QString& text);
  void setImageSizeInfo(const QString& text);
  void setZoomInfo(const QString& text);
  void setPixelInfo(const QString& text);

  QString getImageTypeInfo() const;
  QString getImageSizeInfo() const;
  QString getZoomInfo() const;
  QString getPixelInfo() const;

 protected:
  // A sunken panel without text, added to the right of the fields already
  // there (subclasses add their own fields this way).
  VDXElidedLabel* addField();

 private:
  VDXElidedLabel* imageTypeLabel_;
  VDXElidedLabel* imageSizeLabel_;
  VDXElidedLabel* zoomLabel_;
  VDXElidedLabel* pixelLabel_;
};
