// ViewerPosePanel: the side panel of a 3-D view, with which the user sets
// its rotation, translation, zoom, lights, background, projection and box
// outline by numbers.
#pragma once

#include <QFrame>

#include "app/render/backgroundgl.h"
#include "app/render/projectiongl.h"
#include "numex/numexvector.h"

class QCheckBox;
class QComboBox;
class QInputBox;
class Pose;

// A passive widget: it knows no canvas. A change by the user is announced
// by a signal; the public slots only show values (clamped to the inputs'
// ranges) and emit nothing, so a panel and a canvas connected both ways do
// not echo. Ranges: rotation -180 to 180 degrees, translation -100 to 100
// per cent, zoom 5 to 1000 per cent, lights 0 to 255, perspective strength
// 1 to 5, box scaling 100 to 110 per cent.
//
// The background it sends is its own (colour and type), which starts as
// the default background until setBackground shows another; a colour
// change comes from the colour dialog, a type change from the "Gradient" /
// "Uniform" choice. The projection it sends is perspective of the
// strength shown, or orthographic (the strength input then disabled).
// Unticking "Show bounding box" disables the scaling input.
class ViewerPosePanel : public QFrame {
  Q_OBJECT

 public:
  explicit ViewerPosePanel(QWidget* parent);

  const BackgroundGL& getBackground() const { return background_; }

 public slots:
  // Each angle shown as the nearest integer, halves upward.
  void setRotation(const Vector<float>& rotation);
  void setTranslation(const Vector<int>& translation);
  void setZoom(int percent);
  void setBoundingBoxScaling(int percent);
  void setAmbientLight(int level);
  void setDiffuseLight(int level);
  void setSpecularLight(int level);
  // Rotation, translation, zoom and the three light levels; the scaling
  // stays.
  void setPose(const Pose& pose);
  // Takes the background as the panel's own and shows its type.
  void setBackground(const BackgroundGL& background);

 signals:
  void rotationChanged(const Vector<float>& rotation);
  void translationChanged(const Vector<int>& translation);
  void zoomChanged(int percent);
  void boundingBoxScalingChanged(int percent);
  void ambientLightChanged(int level);
  void diffuseLightChanged(int level);
  void specularLightChanged(int level);
  void backgroundChanged(const BackgroundGL& background);
  void projectionChanged(const ProjectionGL& projection);
  void boundingBoxToggled(bool shown);

 private:
  void processRotationChange();
  void processTranslationChange();
  // Opens the colour dialog on the panel's colour; a valid answer replaces
  // its red, green and blue and is sent with the present type.
  void runBackgroundColorDialog();
  void processBackgroundTypeChange(const QString& text);
  void processProjectionTypeChange(const QString& text);
  void processPerspectiveStrengthChange(int strength);

  QInputBox* xRotationBox;
  QInputBox* yRotationBox;
  QInputBox* zRotationBox;
  QInputBox* xTranslationBox;
  QInputBox* yTranslationBox;
  QInputBox* zoomBox;
  QInputBox* ambientLightBox;
  QInputBox* diffuseLightBox;
  QInputBox* specularLightBox;
  QInputBox* perspectiveStrengthBox;
  BackgroundGL background_;
  QComboBox* backgroundTypeBox_;
  QInputBox* boundingBoxScalingBox;
};
