// The "Find spots" dialog.
#include "app/fusion/vdxspotextractionconfigdialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/fusion/vdxspotextractionconfigeditor.h"
#include "app/widgets/vdxchanneleditor.h"
#include "stack/stackfiletext.h"

// Builds the frame holding both editors, then the button row; Run starts enabled and is only
// re-checked once the basename text changes.
VDXSpotExtractionConfigDialog::VDXSpotExtractionConfigDialog(QWidget* parent)
    : QDialog(parent), channelEditor(nullptr), configEditor(nullptr), runButton(nullptr) {
  setWindowTitle(QStringLiteral("Find spots"));
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  channelEditor = new VDXChannelEditor(frame);
  configEditor = new VDXSpotExtractionConfigEditor(frame);
  auto* editors = new QVBoxLayout(frame);
  editors->setContentsMargins(5, 5, 5, 5);
  editors->setSpacing(5);
  editors->addWidget(channelEditor);
  editors->addWidget(configEditor);

  runButton = new QPushButton(QStringLiteral("&Run"), this);
  auto* cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
  // Run and Cancel end the modal exec with Accepted or Rejected, which is what the caller checks
  // before reading the dialog's values.
  connect(runButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Made after runButton exists, since enableRun dereferences it on the first edit.
  connect(configEditor, &VDXSpotExtractionConfigEditor::basenameEdited, this,
          &VDXSpotExtractionConfigDialog::enableRun);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(runButton);
  buttons->addWidget(cancelButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);
}

// The editor's setConfig leaves the basename alone, so each new dialog shows the editor's starting
// basename whatever the record holds.
void VDXSpotExtractionConfigDialog::setConfig(const VDXSpotExtractionConfig& config) {
  configEditor->setConfig(config);
}

VDXSpotExtractionConfig VDXSpotExtractionConfigDialog::getConfig() const {
  return configEditor->getConfig();
}

void VDXSpotExtractionConfigDialog::setChannel(const ImageColorContent& channel) {
  channelEditor->setChannel(channel);
}

ImageColorContent VDXSpotExtractionConfigDialog::getChannel() const {
  return channelEditor->getChannel();
}

// Reads the basename through the editor's getConfig, so the check sees it simplified: typing "  my
// spot " tests "my spot".
void VDXSpotExtractionConfigDialog::enableRun() {
  runButton->setEnabled(stackFileHoldsText(configEditor->getConfig().getBasename()));
}
