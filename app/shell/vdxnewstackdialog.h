// VDXNewStackDialog: the modal "New stack" dialog: the properties of a new
// stack and the image files that become its sections.
#pragma once

#include <QDialog>
#include <QStringList>
#include <string>

#include "foundation/lengthunit.h"
#include "image/pixelcalibration.h"

class VDXStackImageListEditor;
class VDXStackPropertiesEditor;

// A properties editor in stack mode above the image list, then "Done" and
// "Cancel". The dialog only collects values; VDXStackIO::newStack builds
// the stack from them.
class VDXNewStackDialog : public QDialog {
  Q_OBJECT

 public:
  // No parent. Proposes the name "stack<n>", n one more than the stacks
  // added since the program started (VDXStackServer::getSessionNumStacks),
  // selected so that typing replaces it; the editor's defaults and an empty
  // list otherwise.
  VDXNewStackDialog();
  ~VDXNewStackDialog() override;

  // The editor's values (the name simplified; the calibration in the unit
  // chosen) and the list's entries in sorted order.
  std::string getName() const;
  float getSliceSpacing() const;
  PixelCalibration getPixelCalibration() const;
  LengthUnit getLengthUnit() const;
  bool getAbsoluteImagesPathPolicy() const;
  QStringList getImageList() const;

 public slots:
  // "Done": accepts when the name, the spacing and the calibration are
  // valid and the list holds a file; otherwise shows the box "Error" with
  // "The stack cannot be created because\nthere are undefined or invalid
  // fields" and the button " OK ", and stays open.
  void validate();
  // "Cancel": rejects.
  void cancel();

 private:
  VDXStackPropertiesEditor* propertiesEditor;
  VDXStackImageListEditor* imageListEditor;
};
