// The new-stack dialog.
#include "app/shell/vdxnewstackdialog.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxstackserver.h"
#include "app/shell/vdxstackimagelisteditor.h"
#include "app/shell/vdxstackpropertieseditor.h"

// The frame stacks the properties editor, built with false for stack mode as the header gives it,
// above the image list editor. Stretch 0 against 1 gives the list all the height the editor does
// not need.
VDXNewStackDialog::VDXNewStackDialog() : QDialog(nullptr) {
  setWindowTitle(QStringLiteral("New stack"));
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  propertiesEditor = new VDXStackPropertiesEditor(frame, false);
  imageListEditor = new VDXStackImageListEditor(frame);
  auto* parts = new QVBoxLayout(frame);
  parts->setContentsMargins(0, 0, 0, 0);
  parts->setSpacing(0);
  parts->addWidget(propertiesEditor, 0);
  parts->addWidget(imageListEditor, 1);

  auto* done = new QPushButton(QStringLiteral("Done"), this);
  auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  // The minimum size is each button's size hint, so the labels stay whole when the dialog is made
  // smaller.
  done->setMinimumSize(done->sizeHint());
  cancelButton->setMinimumSize(cancelButton->sizeHint());
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(done);
  buttons->addWidget(cancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(10);
  layout->addWidget(frame, 1);
  layout->addLayout(buttons);

  // The number counts stacks added this session, not stacks open now: after two additions the
  // field shows "stack3" even if both were closed. The true argument is the header's "selected so
  // that typing replaces it".
  propertiesEditor->setName("stack" + std::to_string(VDXStackServer::getSessionNumStacks() + 1),
                            true);
  VDXGuiGuard::connect(done, &QPushButton::clicked, this, &VDXNewStackDialog::validate);
  VDXGuiGuard::connect(cancelButton, &QPushButton::clicked, this, &VDXNewStackDialog::cancel);
}

VDXNewStackDialog::~VDXNewStackDialog() = default;

std::string VDXNewStackDialog::getName() const { return propertiesEditor->getName(); }

float VDXNewStackDialog::getSliceSpacing() const { return propertiesEditor->getSliceSpacing(); }

PixelCalibration VDXNewStackDialog::getPixelCalibration() const {
  return propertiesEditor->getPixelCalibration();
}

LengthUnit VDXNewStackDialog::getLengthUnit() const { return propertiesEditor->getLengthUnit(); }

bool VDXNewStackDialog::getAbsoluteImagesPathPolicy() const {
  return propertiesEditor->getAbsoluteImagesPathPolicy();
}

QStringList VDXNewStackDialog::getImageList() const { return imageListEditor->getImageList(); }

// All four tests must pass. The last one reads the list itself, so an empty list blocks Done even
// when every field is valid.
void VDXNewStackDialog::validate() {
  if (propertiesEditor->validName() && propertiesEditor->validSliceSpacing() &&
      propertiesEditor->validPixelCalibration() && !imageListEditor->getImageList().isEmpty()) {
    done(QDialog::Accepted);
    return;
  }
  // NoButton leaves the box without Qt's standard buttons; the one " OK " button is added next
  // with the accept role.
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"),
                  QStringLiteral("The stack cannot be created because\n"
                                 "there are undefined or invalid fields"),
                  QMessageBox::NoButton, this);
  box.addButton(QStringLiteral(" OK "), QMessageBox::AcceptRole);
  // The box goes through the current prompter. The dialog stays open with every field as typed, so
  // the user can correct it and press Done again.
  VDXPrompter::current().exec(box);
}

void VDXNewStackDialog::cancel() { done(QDialog::Rejected); }
