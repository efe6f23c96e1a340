// The channel editor.
#include "app/widgets/vdxchanneleditor.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

VDXChannelEditor::VDXChannelEditor(QWidget* parent)
    : QWidget(parent),
      groupBox(new QGroupBox(QStringLiteral("Channel selector "), this)),
      intensityButton(new QRadioButton(QStringLiteral("Intensity"), groupBox)),
      redButton(new QRadioButton(QStringLiteral("Red channel"), groupBox)),
      greenButton(new QRadioButton(QStringLiteral("Green channel"), groupBox)),
      blueButton(new QRadioButton(QStringLiteral("Blue channel"), groupBox)) {
  // The box stays disabled until setChannel opens it for colour or undefined content.
  groupBox->setEnabled(false);
  auto* buttons = new QVBoxLayout(groupBox);
  buttons->setContentsMargins(5, 5, 5, 5);
  buttons->setSpacing(5);
  for (QRadioButton* button : {intensityButton, redButton, greenButton, blueButton})
    buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(groupBox);
}

void VDXChannelEditor::setChannel(const ImageColorContent& content) {
  // The table is indexed by the numeric value of content. Its six entries must follow the enum's
  // order up to ContentUndefined, with the last two giving "Intensity".
  QRadioButton* const checked[] = {intensityButton, redButton,       greenButton,
                                   blueButton,      intensityButton, intensityButton};
  const int index = static_cast<int>(content);
  // A value outside 0..ContentUndefined would index past the table, so it returns before touching
  // the box or the buttons.
  if (index < 0 || index > static_cast<int>(ContentUndefined)) return;
  groupBox->setEnabled(content == ContentColor || content == ContentUndefined);
  checked[index]->setChecked(true);
}

ImageColorContent VDXChannelEditor::getChannel() const {
  // The answer comes from the buttons, not from the last content set. "Intensity" checked, or no
  // button checked at all, gives ContentGray.
  if (redButton->isChecked()) return ContentRedOnly;
  if (greenButton->isChecked()) return ContentGreenOnly;
  if (blueButton->isChecked()) return ContentBlueOnly;
  return ContentGray;
}

// This hides QWidget::setEnabled, which is not virtual. A call made through a QWidget pointer
// enables or disables the whole editor instead.
void VDXChannelEditor::setEnabled(bool enabled) { groupBox->setEnabled(enabled); }
