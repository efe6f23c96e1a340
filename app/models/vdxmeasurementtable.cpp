// What the measurement tables share.
#include "app/models/vdxmeasurementtable.h"

#include <cmath>

#include "app/models/vdxsheetwork.h"
#include "stack/stack.h"

namespace {

// The symbol is decoded as UTF-8, so a symbol such as "µm" shows correctly.
QString lengthUnitSymbol(const Stack& stack) {
  return QString::fromUtf8(stack.getLengthUnit().symbol().c_str());
}

}  // namespace

VDXMeasurementTable::VDXMeasurementTable(QWidget* parent) : VDXTableWidget(parent) {}

VDXMeasurementTable::~VDXMeasurementTable() = default;

bool VDXMeasurementTable::stopRequested() const {
  // Without a work the table is never told to stop.
  return work_ != nullptr && work_->stopRequested();
}

// Without a work the stack never counts as gone.
bool VDXMeasurementTable::stackGone() const { return work_ != nullptr && work_->isEnded(); }

void VDXMeasurementTable::refill(bool ready) {
  // Clearing comes first, so every early return leaves an empty table rather than stale rows.
  clearSheet();
  if (!ready || stackGone()) return;
  updateHeaders();
  // On a stop the titles stay but no rows are computed.
  if (stopRequested()) return;
  updateContents();
  setAlternateBackgroundColor();
}

void VDXMeasurementTable::clearSheet() {
  clear();
  setRowCount(0);
  setColumnCount(0);
}

QString VDXMeasurementTable::lengthText(const Stack& stack) {
  return QLatin1Char('[') + lengthUnitSymbol(stack) + QLatin1Char(']');
}

QString VDXMeasurementTable::areaText(const Stack& stack) {
  return QLatin1Char('[') + lengthUnitSymbol(stack) + QStringLiteral("^2]");
}

QString VDXMeasurementTable::volumeText(const Stack& stack) {
  return QLatin1Char('[') + lengthUnitSymbol(stack) + QStringLiteral("^3]");
}

QString VDXMeasurementTable::number(double value) {
  // Six significant digits: 1234567.0 gives "1.23457e+06" and 0.5 gives "0.5". A NaN or infinity
  // gives "NA".
  return std::isfinite(value) ? QString::number(value, 'g', 6) : QStringLiteral("NA");
}

QString VDXMeasurementTable::measure(double value) {
  // A negative value such as -1 gives "NA"; zero and above are formatted by number.
  return value < 0 ? QStringLiteral("NA") : number(value);
}
