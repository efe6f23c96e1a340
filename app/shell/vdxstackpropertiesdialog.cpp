// The stack properties dialog.
#include "app/shell/vdxstackpropertiesdialog.h"

#include <QMessageBox>

#include "app/core/vdxeventserver.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxstack.h"
#include "app/shell/vdxstackpropertieseditor.h"

namespace {

// The question asked for each section whose value differs from the old
// default, until the user answers Yes to All. Returns whether to set the
// section's value.
class SectionQuestion {
 public:
  SectionQuestion(QWidget* parent, QString title, QString text)
      : parent_(parent), title_(std::move(title)), text_(std::move(text)) {}

  // Returns true without asking for a section that matches the old default, or once Yes to All was
  // answered; otherwise asks, with No as the default button, and only Yes or Yes to All set the
  // section.
  bool setSection(const StackSlice& slice, bool differs) {
    if (!differs || yesToAll_) return true;
    const QMessageBox::StandardButton answer = VDXPrompter::current().message(
        QMessageBox::Question, parent_, title_,
        QStringLiteral("Slice ") + VDXShownText::name(slice.getName()) + text_,
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No, QMessageBox::No,
        Qt::PlainText);
    yesToAll_ = answer == QMessageBox::YesToAll;
    return answer == QMessageBox::Yes || yesToAll_;
  }

 private:
  QWidget* parent_;
  QString title_;
  QString text_;
  // Each apply builds its own question, so Yes to All covers only one change pass.
  bool yesToAll_ = false;
};

}  // namespace

// stack stays null until setStack; loadObject and every apply method dereference it, so setStack
// must come first.
VDXStackPropertiesDialog::VDXStackPropertiesDialog(QWidget* parent)
    : VDXPropertiesDialog(parent, false, QStringLiteral("Stack properties")), stack(nullptr) {}

void VDXStackPropertiesDialog::setStack(VDXStack& s) {
  stack = &s;
  load();
}

void VDXStackPropertiesDialog::loadObject() {
  editor().setName(stack->getName(), false);
  editor().setLengthUnit(stack->getLengthUnit());
  editor().setPixelCalibration(stack->getDefaultPixelCalibration());
  editor().setSliceSpacing(stack->getDefaultRelativePosition());
  editor().setAbsoluteImagesPathPolicy(stack->getAbsoluteImagesPathPolicy());
}

// Each property is applied only when its value differs from the stack's; name, spacing and
// calibration must also have been edited. Name, unit, spacing, calibration and policy are applied
// in that order.
void VDXStackPropertiesDialog::applyChanges() {
  if (editor().nameEdited() && editor().getName() != stack->getName()) applyNameChange();
  if (editor().getLengthUnit() != stack->getLengthUnit()) applyLengthUnitChange();
  if (editor().sliceSpacingEdited() &&
      editor().getSliceSpacing() != stack->getDefaultRelativePosition())
    applySliceSpacingChange();
  if (editor().pixelCalibrationEdited() &&
      editor().getPixelCalibration() != stack->getDefaultPixelCalibration())
    applyPixelCalibrationChange();
  if (editor().getAbsoluteImagesPathPolicy() != stack->getAbsoluteImagesPathPolicy())
    applyAbsoluteImagesPathPolicyChange();
}

// Only the name event is sent here; the modified flag is not set by this method.
void VDXStackPropertiesDialog::applyNameChange() {
  stack->setName(editor().getName());
  VDXStackNameEvent event(*stack);
  VDXEventServer::notifyEvent(event);
}

void VDXStackPropertiesDialog::applyLengthUnitChange() {
  stack->setLengthUnit(editor().getLengthUnit());
  announceModified();
}

// Shared by the unit and policy changes: sets the modified flag, then sends the stack modify
// event.
void VDXStackPropertiesDialog::announceModified() {
  stack->setModified(true);
  VDXStackModifyEvent event(*stack);
  VDXEventServer::notifyEvent(event);
}

void VDXStackPropertiesDialog::applySliceSpacingChange() {
  const float spacing = editor().getSliceSpacing();
  // The old default is read before the loop because each section is compared with it. With old 1.0
  // and new 2.0, a section at 1.0 becomes 2.0 unasked, while one at 1.5 is asked about and stays
  // at 1.5 on No.
  const float old = stack->getDefaultRelativePosition();
  SectionQuestion question(this, QStringLiteral("Changing slice spacing"),
                           QStringLiteral(": spacing differs from default stack spacing.\n"
                                          "Set spacing to new value?"));
  for (int i = 0; i < stack->getNumSlices(); ++i) {
    StackSlice& slice = *stack->getSlice(i);
    if (question.setSection(slice, slice.getRelativePosition() != old))
      slice.setRelativePosition(spacing);
  }
  stack->setDefaultRelativePosition(spacing);
  // The reconstruction is updated only after the sections and the default hold the new spacing.
  stack->updateReconstruction();
  VDXStackSliceSpacingEvent event(*stack);
  VDXEventServer::notifyEvent(event);
}

void VDXStackPropertiesDialog::applyPixelCalibrationChange() {
  const PixelCalibration calibration = editor().getPixelCalibration();
  const PixelCalibration old = stack->getDefaultPixelCalibration();
  SectionQuestion question(
      this, QStringLiteral("Changing image calibration"),
      QStringLiteral(": calibration differed from default stack image calibration.\n"
                     "Set calibration to new value?"));
  for (int i = 0; i < stack->getNumSlices(); ++i) {
    StackSlice& slice = *stack->getSlice(i);
    // A section left unchanged gets no event; each changed section gets its own calibration event
    // before the stack-wide one.
    if (!question.setSection(slice, slice.getPixelCalibration() != old)) continue;
    slice.setPixelCalibration(calibration);
    VDXSliceImageCalibrationEvent event(slice);
    VDXEventServer::notifyEvent(event);
  }
  stack->setDefaultPixelCalibration(calibration);
  stack->updateReconstruction();
  VDXStackImageCalibrationEvent event(*stack);
  VDXEventServer::notifyEvent(event);
}

void VDXStackPropertiesDialog::applyAbsoluteImagesPathPolicyChange() {
  stack->setAbsoluteImagesPathPolicy(editor().getAbsoluteImagesPathPolicy());
  announceModified();
}
