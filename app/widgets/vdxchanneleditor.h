// VDXChannelEditor: the choice of the channel of a colour image that a
// computation uses (intensity, red, green or blue).
#pragma once

#include <QWidget>

#include "image/image.h"

class QGroupBox;
class QRadioButton;

// A passive editor: the group box "Channel selector " holds the buttons
// "Intensity", "Red channel", "Green channel" and "Blue channel", one of
// which is checked. The choice is open only for a colour image; for an
// image of one channel the box is disabled and shows that channel.
class VDXChannelEditor : public QWidget {
  Q_OBJECT

 public:
  // The group box disabled, no button checked.
  explicit VDXChannelEditor(QWidget* parent);

  // Sets the buttons from the colour content of the image:
  //   ContentGray, ContentRedOnly, ContentGreenOnly, ContentBlueOnly:
  //     the box disabled, "Intensity", "Red channel", "Green channel" or
  //     "Blue channel" checked;
  //   ContentColor, ContentUndefined: the box enabled, "Intensity"
  //     checked;
  //   any other value: nothing changes.
  void setChannel(const ImageColorContent& content);
  // ContentRedOnly, ContentGreenOnly or ContentBlueOnly for a checked
  // colour button, ContentGray otherwise.
  ImageColorContent getChannel() const;
  // Enables or disables the group box (the editor itself stays enabled).
  void setEnabled(bool enabled);

 private:
  QGroupBox* groupBox;
  QRadioButton* intensityButton;
  QRadioButton* redButton;
  QRadioButton* greenButton;
  QRadioButton* blueButton;
};
