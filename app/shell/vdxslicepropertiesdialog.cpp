// The section properties dialog.
#include "app/shell/vdxslicepropertiesdialog.h"

#include <string>

#include "app/core/vdxeventserver.h"
#include "app/shell/vdxstackpropertieseditor.h"
#include "stack/stack.h"

VDXSlicePropertiesDialog::VDXSlicePropertiesDialog(QWidget* parent)
    : VDXPropertiesDialog(parent, true, QStringLiteral("Slice properties")), slice(nullptr) {}

// The section is stored before load() because loadObject dereferences slice without checking it
// for null.
void VDXSlicePropertiesDialog::setSlice(StackSlice& s) {
  slice = &s;
  load();
}

void VDXSlicePropertiesDialog::loadObject() {
  editor().setName(slice->getName(), false);
  // A section that belongs to no stack leaves the editor's length unit as it already was.
  if (slice->getStack() != nullptr) editor().setLengthUnit(slice->getStack()->getLengthUnit());
  editor().setPixelCalibration(slice->getPixelCalibration());
  editor().setSliceSpacing(slice->getRelativePosition());
}

bool VDXSlicePropertiesDialog::acceptableName() const {
  // Without a section, or with a name the user never edited, any name passes; only an edited name
  // is checked against the stack.
  if (slice == nullptr || !editor().nameEdited()) return true;
  const Stack* const stack = slice->getStack();
  if (stack == nullptr) return true;
  const std::string name = editor().getName();
  // Sections are told apart by pointer, so the section's own current name passes. With sections
  // "a" and "b", renaming "b" to "a" fails, while keeping "b" passes.
  for (int i = 0; i < stack->getNumSlices(); ++i)
    if (stack->getSlice(i) != slice && stack->getSlice(i)->getName() == name) return false;
  return true;
}

void VDXSlicePropertiesDialog::applyChanges() {
  // Each property is written only when it was edited and differs from the stored value, and its
  // event is posted right after its setter. An unchanged value therefore posts nothing.
  if (editor().nameEdited() && editor().getName() != slice->getName()) {
    slice->setName(editor().getName());
    VDXSliceNameEvent event(*slice);
    VDXEventServer::notifyEvent(event);
  }
  if (editor().sliceSpacingEdited() && editor().getSliceSpacing() != slice->getRelativePosition()) {
    slice->setRelativePosition(editor().getSliceSpacing());
    VDXSliceSpacingEvent event(*slice);
    VDXEventServer::notifyEvent(event);
  }
  if (editor().pixelCalibrationEdited() &&
      editor().getPixelCalibration() != slice->getPixelCalibration()) {
    slice->setPixelCalibration(editor().getPixelCalibration());
    VDXSliceImageCalibrationEvent event(*slice);
    VDXEventServer::notifyEvent(event);
  }
}
