// The view settings of a density map.
#include "app/fusion/vdxdensitymapviewconfig.h"

const QString VDXDensityMapViewConfig::__viewTypeCounts = QStringLiteral("Counts");
const QString VDXDensityMapViewConfig::__viewTypeIsosurface = QStringLiteral("Isosurfaces");
const QString VDXDensityMapViewConfig::__viewTypePercentile = QStringLiteral("Percentile");
// These texts match the three constants above, in this order. The editor's combo box fills its
// rows from this list and maps a row index back through it, so the order decides which controls a
// row enables.
const QStringList VDXDensityMapViewConfig::__viewTypes = {
    QStringLiteral("Counts"), QStringLiteral("Isosurfaces"), QStringLiteral("Percentile")};

// The default kind is the list's first entry, "Counts".
VDXDensityMapViewConfig::VDXDensityMapViewConfig()
    : name_(QStringLiteral("Density map view")),
      viewType_(__viewTypes.first()),
      threshold_(0.0f),
      percentile_(50.0f) {}
