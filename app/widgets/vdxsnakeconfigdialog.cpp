// The snake settings dialog.
#include "app/widgets/vdxsnakeconfigdialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/widgets/vdxsnakeconfigeditor.h"

// The dialog has no parent widget. editor is null only until the panel below creates it.
VDXSnakeConfigDialog::VDXSnakeConfigDialog() : QDialog(nullptr), editor(nullptr) {
  setModal(true);
  setWindowTitle(QStringLiteral("Snake parameters"));
  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  editor = new VDXSnakeConfigEditor(panel);
  auto* centred = new QHBoxLayout(panel);
  centred->setContentsMargins(5, 5, 5, 5);
  centred->setSpacing(5);
  // Stretches on both sides centre the editor and split any extra width evenly.
  centred->addStretch();
  centred->addWidget(editor);
  centred->addStretch();

  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  // Cancel ends exec() with Rejected and OK with Accepted; neither one reads or changes the
  // editor.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(5);
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  buttons->addStretch();

  // The outer layout stacks the panel above the button row, both with 5 px margins and spacing.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(5);
  layout->addWidget(panel);
  layout->addLayout(buttons);
}

void VDXSnakeConfigDialog::setConfig(const VDXSnakeConfig& config) { editor->setConfig(config); }

// This returns the editor's current fields whether or not the dialog was accepted, so the caller
// checks the exec() result first.
VDXSnakeConfig VDXSnakeConfigDialog::getConfig() const { return editor->getConfig(); }
