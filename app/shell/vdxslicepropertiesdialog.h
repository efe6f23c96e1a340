// VDXSlicePropertiesDialog: the modal "Slice properties" dialog.
#pragma once

#include "app/shell/vdxpropertiesdialog.h"

class StackSlice;

// Edits the name, relative position and pixel calibration of one section
// of an open stack; the length unit shows the stack's and cannot change.
// Apply, in one event batch: a new name (Slice::setName,
// VDXSliceNameEvent), a new spacing (StackSlice::setRelativePosition, after
// which the section holds its own spacing; VDXSliceSpacingEvent), a new
// calibration (Slice::setPixelCalibration, in the stack's unit;
// VDXSliceImageCalibrationEvent). The stack reacts: it marks itself
// modified and, for spacing and calibration, recomputes its
// reconstruction. Apply stays disabled while another section of the stack
// has the name typed, so that names keep telling sections apart.
class VDXSlicePropertiesDialog : public VDXPropertiesDialog {
  Q_OBJECT

 public:
  // Title "Slice properties"; no section.
  explicit VDXSlicePropertiesDialog(QWidget* parent);

  // Remembers the section (which must belong to a stack) and loads its
  // name, its stack's unit, its calibration and its relative position
  // (the stack's default spacing for a section that follows it).
  void setSlice(StackSlice& slice);

 private:
  bool hasObject() const override { return slice != nullptr; }
  void loadObject() override;
  void applyChanges() override;
  bool acceptableName() const override;

  StackSlice* slice;
};
