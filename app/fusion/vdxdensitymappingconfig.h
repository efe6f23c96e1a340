// VDXDensityMappingConfig: what one density map is computed from: its
// name, method, grid, point shapes, mask surfaces and the method's
// parameters.
#pragma once

#include <QMetaType>
#include <QString>
#include <vector>

#include "statistics/grid.h"

template <class T>
class Shape;

// The methods, by their position in the dialog's list. There is no kernel
// estimator: the entry exists and is never chosen.
enum class DensityMappingMethod : int { Histogram = 0, Kernel = 1, Poisson = 2 };

// The kernels the dialog lists for the kernel method, in its order.
enum class VDXDensityMappingKernel : int { Gaussian = 0, Uniform = 1, Epanechnikov = 2, Biweight = 3 };

// A plain value; copies copy the shape lists as pointer lists. The shapes
// (whose vertices make the density) and the masks (closed surfaces outside
// which a Poisson map is 0) belong to the normalisation's results and are
// only referred to. The grid's box and cell counts are the map's, counts
// along x, y and z. Defaults: "Density map", histogram, an invalid grid,
// no shapes or masks, neighbour rank 10, bandwidth 10, the first kernel.
class VDXDensityMappingConfig {
 public:
  VDXDensityMappingConfig();

  void setName(const QString& name) { name_ = name; }
  const QString& getName() const { return name_; }
  void setMethod(DensityMappingMethod method) { method_ = method; }
  DensityMappingMethod getMethod() const { return method_; }
  void setGrid(const Grid<float>& grid) { grid_ = grid; }
  const Grid<float>& getGrid() const { return grid_; }
  void setShapes(const std::vector<Shape<float>*>& shapes) { shapes_ = shapes; }
  const std::vector<Shape<float>*>& getShapes() const { return shapes_; }
  void setMaskShapes(const std::vector<Shape<float>*>& shapes) { maskShapes_ = shapes; }
  const std::vector<Shape<float>*>& getMaskShapes() const { return maskShapes_; }
  void setNeighbourRank(int k) { neighbourRank_ = k; }
  int getNeighbourRank() const { return neighbourRank_; }
  void setBandwidth(int bandwidth) { bandwidth_ = bandwidth; }
  int getBandwidth() const { return bandwidth_; }
  void setKernelType(VDXDensityMappingKernel kernel) { kernelType_ = kernel; }
  VDXDensityMappingKernel getKernelType() const { return kernelType_; }

 private:
  QString name_;
  DensityMappingMethod method_;
  Grid<float> grid_;
  std::vector<Shape<float>*> shapes_;
  std::vector<Shape<float>*> maskShapes_;
  int neighbourRank_;
  int bandwidth_;
  VDXDensityMappingKernel kernelType_;
};

Q_DECLARE_METATYPE(VDXDensityMappingConfig)
