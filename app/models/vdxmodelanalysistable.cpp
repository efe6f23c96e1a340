// The table of model measures.
#include "app/models/vdxmodelanalysistable.h"

#include <QScopeGuard>

#include "app/core/vdxstack.h"
#include "app/models/vdxsheetprogress.h"
#include "stack/modelmorphometry.h"

namespace {

// The count cuts the eight titles. Polygon keeps all 8, Polyline drops "Volume", and any other
// geometry (Polypoint, Unknown) keeps only the first five.
int modelTableColumns(MPrimitive geometry) {
  switch (geometry) {
    case MPrimitive::Polygon:
      return 8;
    case MPrimitive::Polyline:
      return 7;
    default:
      return 5;
  }
}

}  // namespace

VDXModelAnalysisTable::VDXModelAnalysisTable(QWidget* parent)
    : VDXMeasurementTable(parent), stack_(nullptr), geometry_(MPrimitive::Unknown) {}

VDXModelAnalysisTable::~VDXModelAnalysisTable() = default;

void VDXModelAnalysisTable::setStack(const VDXStack& stack) {
  stack_ = &stack;
  // stack_ was just set, so only the geometry decides whether the rows are computed.
  refill(geometry_ != MPrimitive::Unknown);
}

void VDXModelAnalysisTable::setModelGeometry(const MPrimitive& geometry) {
  geometry_ = geometry;
  refill(stack_ != nullptr && geometry_ != MPrimitive::Unknown);
}

void VDXModelAnalysisTable::updateHeaders() {
  const QString length = lengthText(*stack_);
  const QStringList titles{QStringLiteral("Model"),
                           QStringLiteral("Vertices"),
                           QStringLiteral("AverageX\n") + length,
                           QStringLiteral("AverageY\n") + length,
                           QStringLiteral("AverageZ\n") + length,
                           QStringLiteral("Contours"),
                           QStringLiteral("Area\n") + areaText(*stack_),
                           QStringLiteral("Volume\n") + volumeText(*stack_)};
  // mid keeps the first n titles, for example the first five for point clouds.
  setTitles(titles.mid(0, modelTableColumns(geometry_)));
}

void VDXModelAnalysisTable::updateContents() {
  std::vector<const Model*> models;
  // Only models of this table's geometry are collected, in the stack's model order, so row k is
  // the k-th such model.
  for (int k = 0; k < stack_->getNumModels(); ++k)
    if (stack_->getModel(k)->getProperties().getGeometry() == geometry_)
      models.push_back(stack_->getModel(k));
  // The rows are sized before computing so the loop can fill each one in place. The loop is
  // bounded by rowCount.
  setRowCount(static_cast<int>(models.size()));
  bool complete = false;
  // On any early exit, whether a stop through progress or an exception from the morphometry, the
  // table is left with no rows rather than half filled. complete is set only after the last row.
  const auto partial = qScopeGuard([&] {
    if (!complete) setRowCount(0);
  });

  // The progress counts the models; advance returns false once the work is told to stop.
  VDXSheetProgress progress(*this, static_cast<int>(models.size()), work());
  // All eight cells are built for every row, but only the first columnCount are written, for
  // example five for point clouds.
  const int columns = columnCount();
  for (int row = 0; row < rowCount(); ++row) {
    if (!progress.advance(row)) return;
    const Model& model = *models[row];
    ModelMorphometry morphometry;
    morphometry.setModel(model);
    morphometry.run();
    const Vector<double>& centre = morphometry.getIsobarycenter();
    // The centre coordinates go through number, so a model without vertices shows "NA". Area and
    // volume go through measure, so negative values show "NA" too.
    const QString cells[] = {QString::fromStdString(model.getName()),
                             QString::number(morphometry.getNumVertices()),
                             number(centre[0]),
                             number(centre[1]),
                             number(centre[2]),
                             QString::number(morphometry.getNumContours()),
                             measure(morphometry.getArea()),
                             measure(morphometry.getVolume())};
    for (int column = 0; column < columns; ++column) setText(row, column, cells[column]);
  }
  complete = true;
}
