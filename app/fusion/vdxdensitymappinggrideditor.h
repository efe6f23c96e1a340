// VDXDensityMappingGridEditor: the grid of a density map, made from the
// bounding box of the chosen shapes at a chosen resolution.
#pragma once

#include <QWidget>

#include "geometry/boundingbox.h"
#include "statistics/grid.h"

class QDoubleSpinBox;
class QLabel;

// The resolution (0.1 to 1,000,000, two decimals, 1 at first) is the cell
// edge in stack units. Every change of the minimum box or of the
// resolution recomputes the grid: the box grown about its centre to a
// whole number of cells on every axis (Grid<float>::adjustToResolution),
// then the labels, then boundingBoxChanged with the grown box. A grid of
// more than 65,536 cells along an axis is not grown (its counts are shown
// as computed in double precision, so no count overflows); such a grid, one
// of more than 2^28 cells in all, and one without cells along some axis
// are not usable (isUsable), and the grid size says so: "(too large)" or
// "(empty)" after the 64-bit cell count.
class VDXDensityMappingGridEditor : public QWidget {
  Q_OBJECT

 public:
  static constexpr long long kMaxCellsPerAxis = 65536;
  static constexpr long long kMaxCells = 1LL << 28;

  explicit VDXDensityMappingGridEditor(QWidget* parent);

  // Keeps the box, shows its widths and recomputes the grid.
  void setMinimumBoundingBox(const BoundingBox<float>& box);
  const BoundingBox<float>& getMinimumBoundingBox() const { return minimumBox_; }
  // Sets the resolution and recomputes the grid once.
  void setResolution(float resolution);
  float getResolution() const;
  // A valid grid: its first axis's resolution, then the grid itself (box
  // and counts as given), announced with its box by boundingBoxChanged. An
  // invalid one: resolution 10 and the grid recomputed from the minimum
  // box.
  void setGrid(const Grid<float>& grid);
  const Grid<float>& getGrid() const { return grid_; }
  // Valid, with 1 to 65,536 cells along every axis and at most 2^28 in all.
  bool isUsable() const;

  QDoubleSpinBox& resolutionBox() const { return *resolution_; }
  QLabel& gridSizeLabel() const { return *gridSize_; }
  QLabel& boundingBoxLabel() const { return *boundingBox_; }
  QLabel& correctedLabel() const { return *corrected_; }

 public slots:
  void updateGrid();
  void updateGridDisplay();

 signals:
  void boundingBoxChanged(const BoundingBox<float>& box);

 private:
  // The cell count of every axis, in 64 bits.
  long long cellCount() const;

  BoundingBox<float> minimumBox_;
  Grid<float> grid_;
  bool tooLarge_;
  QDoubleSpinBox* resolution_;
  QLabel* gridSize_;
  QLabel* boundingBox_;
  QLabel* corrected_;
};
