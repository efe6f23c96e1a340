// VDXFusionConfig<T>: the whole description of a spatial normalisation:
// its name, the stacks, the surface structures and the strategy.
#pragma once

#include <QString>
#include <vector>

#include "app/fusion/vdxfusionstrategy.h"
#include "app/fusion/vdxfusionsurfacestructure.h"

class VDXStack;

// A plain value; setters replace a whole field. The stacks are referred
// to, in selection order, never owned: a copy copies the pointers. What
// the configuration dialog establishes and the run relies on: every
// structure names a contour (Polygon) model with at least one item in
// every stack and has its resampling height and width; a pairwise
// registration's template is the name of one of the stacks. Nothing is
// validated here. Exists for float, double and long double; the
// application uses float.
template <class T>
class VDXFusionConfig {
 public:
  // No name, no stack, no structure, the default strategy.
  VDXFusionConfig();

  void setName(const QString& name) { name_ = name; }
  const QString& getName() const { return name_; }
  void setStacks(const std::vector<VDXStack*>& stacks) { stacks_ = stacks; }
  const std::vector<VDXStack*>& getStacks() const { return stacks_; }
  void setStructures(const std::vector<VDXFusionSurfaceStructure<T>>& structures) {
    structures_ = structures;
  }
  const std::vector<VDXFusionSurfaceStructure<T>>& getStructures() const { return structures_; }
  void setStrategy(const VDXFusionStrategy& strategy) { strategy_ = strategy; }
  const VDXFusionStrategy& getStrategy() const { return strategy_; }

 private:
  QString name_;
  std::vector<VDXStack*> stacks_;
  std::vector<VDXFusionSurfaceStructure<T>> structures_;
  VDXFusionStrategy strategy_;
};
