// VDXFusionWindowShapeTable: the result shapes of a normalisation, one row
// per result painter: a colour sample with the shape's name, and the
// stack's name.
#pragma once

#include <QPixmap>
#include <QTableWidget>
#include <vector>

#include "numex/numexvector.h"

class VDXFusionShapeViewerPainterGL;
template <class T>
class Shape;

// Columns "Shapes" (the colour sample of the painter's colour, the shape's
// name, and the painter in the user role) and "Stacks" (the stack's name,
// followed by "[n]" for a name counter n above 1). Items are not editable;
// whole rows are selected, several at a time; the row header is hidden.
// Rows keep the order in which they are added: adding turns sorting off,
// and the owner turns it on once every row is in. The painters are not
// owned. GUI thread only.
class VDXFusionWindowShapeTable : public QTableWidget {
  Q_OBJECT

 public:
  explicit VDXFusionWindowShapeTable(QWidget* parent);

  void addPainter(VDXFusionShapeViewerPainterGL& painter);
  // Removes every row; the painters stay as they are.
  void removePainters();
  // The shapes of the selected rows (one per row), in the order the table
  // reports its selected items.
  std::vector<::Shape<float>*> selectedShapes() const;
  // The painters of the selected rows, likewise.
  std::vector<VDXFusionShapeViewerPainterGL*> selectedPainters() const;
  // Redraws the sample of a first-column item from its painter's present
  // colour and keeps the item selected; sorting ends up on.
  void updateColorSample(QTableWidgetItem& item);

  // The side of the samples: the font's line spacing less 4.
  int computeTableItemPixmapSize() const;
  // A size x size sample of the colour (red, green, blue) with a black
  // outline.
  QPixmap buildTableItemPixmap(int size, const Vector<int>& rgb) const;

  // The painter of a first-column item, or null.
  static VDXFusionShapeViewerPainterGL* painterOf(const QTableWidgetItem& item);

 private:
  // The sample of the painter's colour (white when it has none).
  QPixmap samplePixmap(const VDXFusionShapeViewerPainterGL& painter) const;

  int colorSampleSize_;
};
