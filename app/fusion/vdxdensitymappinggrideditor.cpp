// The grid part of the density mapping dialog.
#include "app/fusion/vdxdensitymappinggrideditor.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <climits>
#include <cmath>

#include "app/core/vdxguiguard.h"

namespace {

// Prints the box's three widths to one decimal place; widths 10, 2.26 and 0 show as "10.0 x 2.3 x
// 0.0".
QString widthsText(const BoundingBox<float>& box) {
  const Vector<float> w = box.widths();
  return QString::asprintf("%.1f x %.1f x %.1f", double(w[0]), double(w[1]), double(w[2]));
}

}  // namespace

// grid_ is default-constructed, and the labels stay empty until setMinimumBoundingBox,
// setResolution or setGrid runs.
VDXDensityMappingGridEditor::VDXDensityMappingGridEditor(QWidget* parent)
    : QWidget(parent),
      minimumBox_(Vector<float>{0.0f, 0.0f, 0.0f}, Vector<float>{0.0f, 0.0f, 0.0f}),
      tooLarge_(false) {
  resolution_ = new QDoubleSpinBox(this);
  resolution_->setDecimals(2);
  resolution_->setRange(0.1, 1000000.0);
  resolution_->setSingleStep(0.1);
  resolution_->setValue(1.0);
  gridSize_ = new QLabel(this);
  boundingBox_ = new QLabel(this);
  corrected_ = new QLabel(this);
  auto* const layout = new QGridLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(5);
  const QString names[] = {QStringLiteral("Resolution"), QStringLiteral("Grid size"),
                           QStringLiteral("Bounding box"), QStringLiteral("Corrected")};
  QWidget* const values[] = {resolution_, gridSize_, boundingBox_, corrected_};
  for (int row = 0; row < 4; ++row) {
    layout->addWidget(new QLabel(names[row], this), row, 0);
    layout->addWidget(values[row], row, 1);
  }
  // Every edit of the spin box recomputes the grid through the guarded connection.
  VDXGuiGuard::connect(resolution_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                       &VDXDensityMappingGridEditor::updateGrid);
}

void VDXDensityMappingGridEditor::setMinimumBoundingBox(const BoundingBox<float>& box) {
  minimumBox_ = box;
  boundingBox_->setText(widthsText(minimumBox_));
  updateGrid();
}

void VDXDensityMappingGridEditor::setResolution(float resolution) {
  {
    // The blocker stops valueChanged from reaching updateGrid, so the grid is recomputed exactly
    // once, after the scope ends, even when the value was already equal.
    const QSignalBlocker blocker(resolution_);
    resolution_->setValue(resolution);
  }
  updateGrid();
}

float VDXDensityMappingGridEditor::getResolution() const {
  return static_cast<float>(resolution_->value());
}

void VDXDensityMappingGridEditor::setGrid(const Grid<float>& grid) {
  if (!grid.isValid()) {
    setResolution(10.0f);
    return;
  }
  // A change of the value recomputes the grid from the minimum box first.
  resolution_->setValue(grid.resolutions()[0]);
  // Assigned after the value change so that it overwrites the grid recomputed by that change.
  // tooLarge_ is cleared because the loaded counts are judged only by isUsable.
  grid_ = grid;
  tooLarge_ = false;
  updateGridDisplay();
  // The outline and the dialog's OK follow the grid loaded, not the one
  // recomputed on the way (nor the one before, when the resolution stays).
  emit boundingBoxChanged(grid_.getBoundingBox());
}

long long VDXDensityMappingGridEditor::cellCount() const {
  // Multiplies the axis counts and returns as soon as the product passes kMaxCells. Because the
  // caller has already checked each count against 65,536, the product stays within 64 bits: 65,536
  // x 65,536 stops after two axes at 2^32.
  long long cells = 1;
  const Vector<int>& counts = grid_.getSize();
  for (int a = 0; a < counts.getSize(); ++a) {
    cells *= counts[a];
    if (cells > kMaxCells) return cells;
  }
  return cells;
}

bool VDXDensityMappingGridEditor::isUsable() const {
  // tooLarge_ marks a grid that still holds its raw counts; such a grid is refused before any
  // count is read.
  if (!grid_.isValid() || tooLarge_) return false;
  const Vector<int>& counts = grid_.getSize();
  for (int a = 0; a < counts.getSize(); ++a)
    if (counts[a] < 1 || counts[a] > kMaxCellsPerAxis) return false;
  return cellCount() <= kMaxCells;
}

void VDXDensityMappingGridEditor::updateGrid() {
  // The box is set before the counts are derived, so a too-large grid keeps this box unchanged and
  // only receives the raw counts.
  grid_.setBoundingBox(minimumBox_);
  const float r = getResolution();
  // The counts in double first: the grid's own computation ends in an int.
  const Vector<float> widths = minimumBox_.widths();
  Vector<int> counts(widths.getSize());
  tooLarge_ = false;
  for (int a = 0; a < widths.getSize(); ++a) {
    // Width 10 at resolution 3 gives ceil(3.33) = 4 cells; width 0 gives 0, which isUsable later
    // rejects.
    const double n = std::ceil(double(widths[a]) / double(r));
    // Written as a negated <= so that a NaN count is also treated as too large.
    if (!(n <= double(kMaxCellsPerAxis))) tooLarge_ = true;
    // Counts beyond int range are held at INT_MAX so the cast never overflows; a NaN count also
    // ends at INT_MAX, since the comparison is false.
    counts[a] = n < double(INT_MAX) ? static_cast<int>(n) : INT_MAX;
  }
  if (tooLarge_)
    grid_.setSize(counts);
  else
    grid_.adjustToResolution(r);
  updateGridDisplay();
  // The signal carries the grid's box, grown or not, so the outline and OK follow every recompute.
  emit boundingBoxChanged(grid_.getBoundingBox());
}

void VDXDensityMappingGridEditor::updateGridDisplay() {
  // An invalid grid, or one with fewer than three axes, blanks both labels, since three counts are
  // printed.
  if (!grid_.isValid() || grid_.getSize().getSize() < 3) {
    gridSize_->clear();
    corrected_->clear();
    return;
  }
  const Vector<int>& n = grid_.getSize();
  // Counts beyond 65,536 may multiply past 64 bits.
  const long double cells = static_cast<long double>(n[0]) * n[1] * n[2];
  QString text = QString::asprintf("%d x %d x %d (%.0Lf nodes)", n[0], n[1], n[2], cells);
  // "(empty)" is checked first, so 0 x 100000 x 5 shows 0 nodes and "(empty)" rather than "(too
  // large)".
  if (cells == 0)
    text += QStringLiteral(" (empty)");
  else if (!isUsable())
    text += QStringLiteral(" (too large)");
  gridSize_->setText(text);
  // Shows the widths of the grid's own box, which can exceed the minimum box once it is grown to
  // whole cells.
  corrected_->setText(widthsText(grid_.getBoundingBox()));
}
