// VDXDensityMapViewConfig: how one view of a density map is drawn: its
// name, its kind, and the iso level or percentile of an iso-surface.
#pragma once

#include <QString>
#include <QStringList>

// A plain value. Kinds: "Counts" (the map's values as points),
// "Isosurfaces" (the closed surface at the threshold) and "Percentile"
// (the closed surface at the density found at that percentile of the
// map's shape vertices). Defaults: "Density map view", "Counts",
// threshold 0, percentile 50.
class VDXDensityMapViewConfig {
 public:
  static const QString __viewTypeCounts;
  static const QString __viewTypeIsosurface;
  static const QString __viewTypePercentile;
  // The three kinds in this order.
  static const QStringList __viewTypes;

  VDXDensityMapViewConfig();

  void setName(const QString& name) { name_ = name; }
  const QString& getName() const { return name_; }
  void setViewType(const QString& type) { viewType_ = type; }
  const QString& getViewType() const { return viewType_; }
  void setThreshold(float threshold) { threshold_ = threshold; }
  float getThreshold() const { return threshold_; }
  void setPercentile(float percentile) { percentile_ = percentile; }
  float getPercentile() const { return percentile_; }

 private:
  QString name_;
  QString viewType_;
  float threshold_;
  float percentile_;
};
