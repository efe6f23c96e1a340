// VDXModelPropertiesEditor: the "Model properties" box of the model
// dialogs: geometry, rendering mode, surface opacity and shininess, mesh
// size, caps and economic rendering, each of which may be undefined.
#pragma once

#include <QWidget>

#include "stack/modelproperties.h"

class QCheckBox;
class QComboBox;
class VDXOptionalSpinBox;

// Shows a ModelProperties value in which every attribute is defined or
// absent: an absent one shows as a combo box without a current item, a
// blank spin box or a partly checked box. Spin boxes show whole numbers
// but give back the value loaded until the user changes them
// (VDXOptionalSpinBox), so fractional or out-of-range values survive an
// Apply. Emits modified() when a combo box is chosen by the user and on
// every change of a spin or check box, also from setProperties.
class VDXModelPropertiesEditor : public QWidget {
  Q_OBJECT

 public:
  explicit VDXModelPropertiesEditor(QWidget* parent);

  void setProperties(const ModelProperties& properties);
  // Every attribute undefined.
  void clear();
  // The attributes whose widgets are defined.
  ModelProperties properties() const;
  void setGeometryBoxEnabled(bool enabled);

  // Combo index <-> value: one to one in the enumeration's range; an index
  // outside gives Unknown, a value outside -1.
  static int geometry2Index(MPrimitive geometry);
  static MPrimitive index2Geometry(int index);
  static int renderingMode2Index(RenderingMode mode);
  static RenderingMode index2RenderingMode(int index);

 signals:
  void modified();

 private:
  QComboBox* geometry_;
  QComboBox* renderingMode_;
  VDXOptionalSpinBox* opacity_;
  VDXOptionalSpinBox* shininess_;
  VDXOptionalSpinBox* meshWidth_;
  VDXOptionalSpinBox* meshHeight_;
  QCheckBox* beginCap_;
  QCheckBox* endCap_;
  QCheckBox* economic_;
};
