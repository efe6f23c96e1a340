// VDXPixelCalibrationEditor: edits a pixel calibration as two of its three
// quantities (aspect ratio, pixel width, pixel height) and derives the
// third.
#pragma once

#include <QString>
#include <QWidget>

#include "image/pixelcalibration.h"

class QComboBox;
class QLabel;
class QLineEdit;

// A passive editor: its owner copies a calibration in and out and tests
// validity on demand. The mode (the combo box's index) says which two
// quantities are given:
//   0 "Aspect ratio & Pixel width "  (pixel height derived)
//   1 "Aspect ratio & Pixel height"  (pixel width derived)
//   2 "Pixel width  & Pixel height"  (aspect ratio derived)
// The derived quantity's label and line edit are disabled and its text is
// never read: as the user types a given quantity it shows what the two
// give (nothing while they give no valid pixel, the text loaded once both
// are back to theirs). Values are shown with 6 significant digits and read
// back from the texts, in the length unit of the calibration's owner.
class VDXPixelCalibrationEditor : public QWidget {
  Q_OBJECT

 public:
  // Every field "1.0", mode 0.
  explicit VDXPixelCalibrationEditor(QWidget* parent);

  // Shows the calibration's aspect ratio, width and height; the mode stays.
  // Emits nothing.
  void setPixelCalibration(const PixelCalibration& calibration);
  // The two given quantities of the mode, read from their texts, with the
  // third derived (PixelCalibration::compute); the unit is the default
  // one, which the owner replaces. A text that is no number reads as 0.
  PixelCalibration getPixelCalibration() const;
  // True when both given texts are finite numbers above 0 and so is the
  // derived quantity: a pixel of no size, of negative size or of an
  // infinite one would make every display size and depth meaningless.
  bool validPixelCalibration() const;
  // True when the text of a field differs from the one the last
  // setPixelCalibration (or the constructor) showed: the user changed the
  // calibration, not just the mode.
  bool isEdited() const;

 public slots:
  // Enables the six fields, then disables the label and line edit of the
  // mode's derived quantity; another number leaves all six enabled. The
  // combo box's activated(int) calls it, so only the user's choice of a
  // mode applies it. Emits nothing.
  void setCalibrationConfig(int mode);

 signals:
  // The user edited one of the three texts.
  void modified();

 private:
  enum Field { AspectRatio, PixelWidth, PixelHeight, NumFields };

  // Shows in the derived field what the given ones give, after the user
  // typed into field `edited` (nothing when that is the derived one).
  void showDerived(int edited);

  QLabel* labels[NumFields];
  QLineEdit* edits[NumFields];
  QString shown[NumFields];
  QComboBox* modeBox;
};
