// VDXImageTransparencyModeComboBox: the choice of how the registration view
// combines two superposed section images.
#pragma once

#include <QComboBox>

#include "app/core/canvasmode.h"

// Not editable; the entries "Addition", "Subtraction", "Multiplication",
// "Minimum" and "Maximum", each holding its mode as item data
// (Qt::UserRole).
class VDXImageTransparencyModeComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit VDXImageTransparencyModeComboBox(QWidget* parent);

 signals:
  // The mode of the entry the user chose.
  void activated(ImageTransparencyMode mode);

 private slots:
  void itemActivation(int index);
};
