// The table of surface structures and its cell edits.
#include "app/fusion/vdxfusionstructuretable.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxshowntext.h"

namespace {

// Column indices in the order of the header labels set in the constructor.
constexpr int kNameColumn = 0;
constexpr int kHeightColumn = 1;
constexpr int kWidthColumn = 2;
constexpr int kErrorColumn = 3;

}  // namespace

VDXFusionStructureTable::VDXFusionStructureTable(QWidget* parent) : QTableWidget(0, 4, parent) {
  setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Height"),
                             QStringLiteral("Width"), QStringLiteral("Error")});
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->hide();
  // Whole rows are selected, so each selected row yields its name item once in selectedStructures.
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  VDXGuiGuard::connect(this, &QTableWidget::cellChanged, this,
                       &VDXFusionStructureTable::cellChange);
  // The columns are fitted on the empty table too, so the minimum width covers the four header
  // labels from the start.
  fitColumns();
}

QString VDXFusionStructureTable::errorText(float error) {
  // A value below 0 means not yet computed and shows as an empty cell. Otherwise it shows with 6
  // significant digits, so 0.0123456789 shows as 0.0123457.
  return error < 0 ? QString() : QString::number(error, 'g', 6);
}

void VDXFusionStructureTable::appendStructure(VDXFusionSurfaceStructure<float>& structure) {
  // Signals stay blocked while the row is built, so neither the new items nor showStructure reach
  // cellChange as if the user had edited them.
  const QSignalBlocker blocker(this);
  const int row = rowCount();
  insertRow(row);
  auto* const name = new QTableWidgetItem(VDXShownText::name(structure.getName()));
  // The name is checkable but not editable, so a change in this column comes only from the
  // reference check box.
  name->setFlags((name->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
  // The row keeps only the structure's address, so the structure must stay at that address while
  // the row exists.
  name->setData(Qt::UserRole, QVariant::fromValue(&structure));
  setItem(row, kNameColumn, name);
  // Empty items in the other columns let showStructure and cellChange use item(row, column)
  // without a null test.
  for (const int column : {kHeightColumn, kWidthColumn, kErrorColumn})
    setItem(row, column, new QTableWidgetItem);
  showStructure(row, structure);
}

void VDXFusionStructureTable::updateStructure(VDXFusionSurfaceStructure<float>& structure) {
  // Every row holding that address is refreshed. A structure not in the table changes nothing.
  for (int row = 0; row < rowCount(); ++row)
    if (structureAt(row) == &structure) showStructure(row, structure);
}

std::vector<VDXFusionSurfaceStructure<float>*> VDXFusionStructureTable::selectedStructures() const {
  std::vector<VDXFusionSurfaceStructure<float>*> structures;
  for (const QTableWidgetItem* const item : selectedItems())
    if (item->column() == kNameColumn)
      structures.push_back(item->data(Qt::UserRole).value<VDXFusionSurfaceStructure<float>*>());
  return structures;
}

VDXFusionSurfaceStructure<float>* VDXFusionStructureTable::structureAt(int row) const {
  // Returns null for a row with no name item, which includes a row out of range.
  const QTableWidgetItem* const name = item(row, kNameColumn);
  return name != nullptr ? name->data(Qt::UserRole).value<VDXFusionSurfaceStructure<float>*>()
                         : nullptr;
}

void VDXFusionStructureTable::setCellText(int row, int column, const QString& text) {
  // Signals are blocked so that writing back a value never re-enters cellChange.
  const QSignalBlocker blocker(this);
  item(row, column)->setText(text);
  fitColumns();
}

void VDXFusionStructureTable::showStructure(int row,
                                            const VDXFusionSurfaceStructure<float>& structure) {
  const QSignalBlocker blocker(this);
  item(row, kNameColumn)->setCheckState(structure.isReference() ? Qt::Checked : Qt::Unchecked);
  item(row, kHeightColumn)->setText(QString::number(structure.getResamplingHeight()));
  item(row, kWidthColumn)->setText(QString::number(structure.getResamplingWidth()));
  item(row, kErrorColumn)->setText(errorText(structure.getResamplingError()));
  fitColumns();
}

void VDXFusionStructureTable::fitColumns() {
  // The minimum width sums both frames, a vertical scroll bar and the width of each column, taken
  // as the larger of its header hint and content hint.
  int needed = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < columnCount(); ++column) {
    const int width =
        std::max(horizontalHeader()->sectionSizeHint(column), sizeHintForColumn(column));
    // The last column then stretches over what the others leave, never
    // narrower than this width.
    setColumnWidth(column, width);
    needed += width;
  }
  setMinimumWidth(needed);
}

void VDXFusionStructureTable::cellChange(int row, int column) {
  VDXFusionSurfaceStructure<float>* const structure = structureAt(row);
  if (structure == nullptr) return;
  switch (column) {
    case kNameColumn:
      structure->setReference(item(row, kNameColumn)->checkState() == Qt::Checked);
      emit referenceFlagChanged(*structure);
      break;
    case kHeightColumn:
    case kWidthColumn: {
      // Text that is not a number reads as 0, which no range takes.
      const int height = item(row, kHeightColumn)->text().toInt();
      const int width = item(row, kWidthColumn)->text().toInt();
      // Height must lie in 2..1000 and width in 3..1000. A rejected value is written back from the
      // structure, so a height of 1 shows the stored height again.
      if (height < 2 || height > 1000) {
        setCellText(row, kHeightColumn, QString::number(structure->getResamplingHeight()));
        return;
      }
      if (width < 3 || width > 1000) {
        setCellText(row, kWidthColumn, QString::number(structure->getResamplingWidth()));
        return;
      }
      // New sizes void the error: the cell empties and -1 marks it as uncomputed, which the
      // panel's button rule reads.
      setCellText(row, kErrorColumn, QString());
      structure->setResamplingHeight(height);
      structure->setResamplingWidth(width);
      structure->setResamplingError(-1.0f);
      emit resamplingValuesChanged(*structure);
      break;
    }
    case kErrorColumn: {
      const float target = item(row, kErrorColumn)->text().toFloat();
      // NaN fails the test below as well as 0 does.
      if (!(target > 0.0f)) {
        setCellText(row, kErrorColumn, errorText(structure->getResamplingError()));
        return;
      }
      // A valid target such as 0.5 is stored while both sizes become -1, shown as "Wait..." in
      // their cells.
      setCellText(row, kHeightColumn, QStringLiteral("Wait..."));
      setCellText(row, kWidthColumn, QStringLiteral("Wait..."));
      structure->setResamplingHeight(-1);
      structure->setResamplingWidth(-1);
      structure->setResamplingError(target);
      emit resamplingErrorChanged(*structure);
      break;
    }
    default:
      break;
  }
}
