// VDXImageWidgetStatusBar: the status bar of an image view: the image's
// type, its size, the zoom and the pixel under the pointer.
#pragma once

#include <QStatusBar>

class QLabel;

// Four framed text fields, left to right: image type, image size, zoom and
// pixel information, each sized to its text. The view's mediator writes
// the first three, the pixel-information tool the fourth. Passive: it
// only shows what it is given.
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
  QLabel* addField();

 private:
  QLabel* imageTypeLabel_;
  QLabel* imageSizeLabel_;
  QLabel* zoomLabel_;
  QLabel* pixelLabel_;
};
