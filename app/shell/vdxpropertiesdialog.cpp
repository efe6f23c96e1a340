// The properties dialogs' common part.
#include "app/shell/vdxpropertiesdialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/core/vdxeventbatchguard.h"
#include "app/core/vdxguiguard.h"
#include "app/shell/vdxstackpropertieseditor.h"

// The editor and both choice buttons are made as children of the dialog, so Qt deletes them with
// it. The members are initialised in their declared order, editor first.
VDXPropertiesDialog::VDXPropertiesDialog(QWidget* parent, bool sliceMode, const QString& title)
    : QDialog(parent),
      editor_(new VDXStackPropertiesEditor(this, sliceMode)),
      applyButton(new QPushButton(QStringLiteral("Apply"), this)),
      resetButton(new QPushButton(QStringLiteral("Reset"), this)) {
  setWindowTitle(title);
  editor_->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(applyButton);
  buttons->addWidget(resetButton);
  buttons->addWidget(close);
  auto* column = new QVBoxLayout;
  column->addWidget(editor_, 1);
  column->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(column);
  layout->addStretch();
  // Nothing is edited yet, so Apply and Reset start disabled.
  enableChoices(false);

  VDXGuiGuard::connect(editor_, &VDXStackPropertiesEditor::modified, this,
                       &VDXPropertiesDialog::propertiesChange);
  VDXGuiGuard::connect(applyButton, &QPushButton::clicked, this, &VDXPropertiesDialog::apply);
  VDXGuiGuard::connect(resetButton, &QPushButton::clicked, this, &VDXPropertiesDialog::reset);
  // Close is connected directly, not through the guard, and accepts without calling apply.
  // Unapplied edits are dropped.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

VDXPropertiesDialog::~VDXPropertiesDialog() = default;

void VDXPropertiesDialog::enableChoices(bool on) {
  applyButton->setEnabled(on);
  resetButton->setEnabled(on);
}

void VDXPropertiesDialog::propertiesChange() {
  // acceptableName adds the subclass's own name test, which is true by default. Every test must
  // pass for either button to become enabled.
  enableChoices(editor_->validName() && acceptableName() && editor_->validSliceSpacing() &&
                editor_->validPixelCalibration());
}

void VDXPropertiesDialog::load() {
  if (!hasObject()) return;
  // Blocking the editor's signals keeps loadObject's writes from emitting modified. Otherwise
  // propertiesChange would run and enable Apply for values nobody edited.
  const QSignalBlocker blocker(editor_);
  loadObject();
}

void VDXPropertiesDialog::reset() {
  load();
  enableChoices(false);
}

void VDXPropertiesDialog::apply() {
  if (!hasObject()) return;
  {
    // The events that applyChanges posts are grouped in one batch. It is closed explicitly inside
    // the block, before reset reloads the object.
    VDXEventBatchGuard batch;
    applyChanges();
    batch.close();
  }
  // What was applied becomes the text loaded, so that a second Apply
  // writes only what is edited after it.
  reset();
}
