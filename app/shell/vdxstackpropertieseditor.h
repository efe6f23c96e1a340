// VDXStackPropertiesEditor: the name, length unit, slice spacing, pixel
// calibration and image-path policy of a stack, or (in slice mode) the
// name, spacing and calibration of one section.
#pragma once

#include <QFrame>
#include <QString>
#include <string>

#include "foundation/lengthunit.h"
#include "image/pixelcalibration.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class VDXPixelCalibrationEditor;

// The editor holds no model object: its owner copies values in and out,
// tests validity on demand and decides when to apply. Owners block its
// signals while they load values.
//
// Names are taken as the file keeps them: white space simplified (ends
// trimmed, every run one blank), in UTF-8. A name is valid when it is not
// blank and the stack file can hold it; the spacing when it is a finite
// number (0 and negative allowed); the calibration when its quantities are
// finite and above 0. The edited tests compare each field's text with the
// text its setter showed, so a value shown rounded to 6 digits is never
// written back unless the user changed it.
//
// In slice mode the group box reads "Slice properties" and the name label
// "Slice name"; the length unit shows the stack's and cannot be changed,
// and the image-path box, which only a stack has, is hidden.
class VDXStackPropertiesEditor : public QFrame {
  Q_OBJECT

 public:
  // Name empty, micrometre, spacing "1.0", the calibration editor's
  // defaults, relative image paths.
  VDXStackPropertiesEditor(QWidget* parent, bool sliceMode);

  // Shows the name (UTF-8); with `select` the whole text is selected, so
  // that typing replaces it.
  void setName(const std::string& name, bool select);
  std::string getName() const;
  bool validName() const;
  bool nameEdited() const;

  // Makes the unit of the same scale current; a scale off the unit table
  // changes nothing.
  void setLengthUnit(const LengthUnit& unit);
  LengthUnit getLengthUnit() const;

  // Shown with 6 significant digits; a text that is no number reads as 0.
  void setSliceSpacing(float spacing);
  float getSliceSpacing() const;
  bool validSliceSpacing() const;
  bool sliceSpacingEdited() const;

  // The calibration editor's, in the length unit shown.
  void setPixelCalibration(const PixelCalibration& calibration);
  PixelCalibration getPixelCalibration() const;
  bool validPixelCalibration() const;
  bool pixelCalibrationEdited() const;

  // "Store absolute path to images".
  void setAbsoluteImagesPathPolicy(bool absolute);
  bool getAbsoluteImagesPathPolicy() const;

 signals:
  // The user edited the name or the spacing, clicked the check box or
  // edited the calibration; or the current unit changed (also from code).
  void modified();

 private:
  QCheckBox* absolutePathBox;
  QComboBox* lengthUnitBox;
  QLineEdit* nameEdit;
  QLineEdit* sliceSpacingEdit;
  VDXPixelCalibrationEditor* pixelCalibrationEditor;
  QString shownName;
  QString shownSpacing;
};
