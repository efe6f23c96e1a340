// VDXModelItemPropertiesEditor: the "Item properties" box of the model
// dialogs: colour, vertex symbol, line width, point size, symbol filling
// and visibility in 3-D, each of which may be undefined.
#pragma once

#include <QWidget>
#include <optional>

#include "numex/numexvector.h"
#include "stack/modelitemproperties.h"

class QCheckBox;
class QComboBox;
class VDXOptionalSpinBox;

// Shows a ModelItemProperties value: the colour is held (the "Color"
// button does not show it) and chosen through the prompter's colour
// dialog; the other attributes show as in the model properties box
// (undefined: no current item, blank, partly checked), the spin boxes
// giving back what they were loaded with until the user changes them.
// Emits modified() on every change the user makes, and once after a
// setProperties that changed what the editor holds.
class VDXModelItemPropertiesEditor : public QWidget {
  Q_OBJECT

 public:
  explicit VDXModelItemPropertiesEditor(QWidget* parent);

  // Nothing when the editor already holds these properties.
  void setProperties(const ModelItemProperties& properties);
  // Every attribute undefined.
  void clear();
  ModelItemProperties properties() const;

  // Combo index <-> symbol: Dot, Sphere, Cube, Diamond, Tetrahedron; an
  // index outside 0 to 4 gives Unknown, an unknown symbol -1.
  static int vertexSymbol2Index(VertexSymbol symbol);
  static VertexSymbol index2VertexSymbol(int index);

 public slots:
  // The colour dialog with the held colour; a colour chosen is held (red,
  // green, blue) and announced, a cancelled dialog changes nothing.
  void runColorSelection();

 signals:
  void modified();

 private:
  std::optional<Vector<int>> color_;
  QComboBox* symbol_;
  VDXOptionalSpinBox* lineWidth_;
  VDXOptionalSpinBox* pointSize_;
  QCheckBox* filling_;
  QCheckBox* visible_;
};
