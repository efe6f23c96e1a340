// VDXStackPropertiesDialog: the modal "Stack properties" dialog.
#pragma once

#include "app/shell/vdxpropertiesdialog.h"

class VDXStack;

// Edits the name, length unit, default slice spacing, default pixel
// calibration and image-path policy of one open stack. Apply, in one event
// batch:
// - a new name: Stack::setName, a VDXStackNameEvent;
// - a new unit: Stack::setLengthUnit (sections included), the stack
//   marked modified (VDXStackModifyEvent);
// - a new spacing s: each section whose relative position differs from
//   the old default is asked about ("Changing slice spacing": Yes, Yes to
//   All, No; No keeps its position), every other section takes s, as do
//   all after Yes to All; then the default becomes s, the reconstruction
//   is recomputed and one VDXStackSliceSpacingEvent follows. A section set
//   holds its own spacing from then on;
// - a new calibration c: the same for calibrations ("Changing image
//   calibration"), with a VDXSliceImageCalibrationEvent per section set,
//   then the default, the reconstruction and one
//   VDXStackImageCalibrationEvent;
// - a new image-path policy: set, the stack marked modified.
// The stack marks itself modified on its own name, spacing and calibration
// events.
class VDXStackPropertiesDialog : public VDXPropertiesDialog {
  Q_OBJECT

 public:
  // Title "Stack properties"; no stack.
  explicit VDXStackPropertiesDialog(QWidget* parent);

  // Remembers the stack and loads its name (not selected), unit, default
  // calibration, default spacing and image-path policy.
  void setStack(VDXStack& stack);

 private:
  bool hasObject() const override { return stack != nullptr; }
  void loadObject() override;
  void applyChanges() override;

  void applyNameChange();
  void applyLengthUnitChange();
  void applySliceSpacingChange();
  void applyPixelCalibrationChange();
  void applyAbsoluteImagesPathPolicyChange();
  // Marks the stack modified and posts a VDXStackModifyEvent of its own.
  void announceModified();

  VDXStack* stack;
};
