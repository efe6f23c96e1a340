// VDXSpotExtractionConfig: the choices of one spot extraction: which
// filters run, of which kind and radius, and the form of the models made.
#pragma once

#include <string>

// The smoothing of the first step.
enum class VDXSpotExtractionSmoothing : int { Average = 0, Median = 1, Gaussian = 2 };
// The structuring element of the top-hat: a cube (flat) or a ball.
enum class VDXSpotExtractionTopHat : int { Flat = 0, Spherical = 1 };

// A plain value. Radii are half sizes in voxels (a radius r spans 2r + 1
// voxels on each axis); nothing is validated here, the dialog's controls
// keep them in range. The basename is UTF-8 and names the models made: the
// basename itself for one model, or the basename followed by the spot's
// number for one model per spot.
class VDXSpotExtractionConfig {
 public:
  // Smoothing, top-hat and isotropy on; median of radius 1, spherical
  // top-hat of radius 3, isotropy radius 4; empty basename; one model per
  // spot, no equivalent spheres.
  VDXSpotExtractionConfig() = default;

  void setSmoothingFilterEnabled(bool enabled) { smoothingFilterEnabled_ = enabled; }
  bool isSmoothingFilterEnabled() const { return smoothingFilterEnabled_; }
  void setTophatFilterEnabled(bool enabled) { tophatFilterEnabled_ = enabled; }
  bool isTophatFilterEnabled() const { return tophatFilterEnabled_; }
  void setIsotropyFilterEnabled(bool enabled) { isotropyFilterEnabled_ = enabled; }
  bool isIsotropyFilterEnabled() const { return isotropyFilterEnabled_; }

  void setSmoothingFilterType(VDXSpotExtractionSmoothing type) { smoothingFilterType_ = type; }
  VDXSpotExtractionSmoothing getSmoothingFilterType() const { return smoothingFilterType_; }
  void setTophatFilterType(VDXSpotExtractionTopHat type) { tophatFilterType_ = type; }
  VDXSpotExtractionTopHat getTophatFilterType() const { return tophatFilterType_; }

  void setSmoothingFilterRadius(int radius) { smoothingFilterRadius_ = radius; }
  int getSmoothingFilterRadius() const { return smoothingFilterRadius_; }
  void setTophatFilterRadius(int radius) { tophatFilterRadius_ = radius; }
  int getTophatFilterRadius() const { return tophatFilterRadius_; }
  void setIsotropyFilterRadius(int radius) { isotropyFilterRadius_ = radius; }
  int getIsotropyFilterRadius() const { return isotropyFilterRadius_; }

  void setBasename(const std::string& basename) { basename_ = basename; }
  const std::string& getBasename() const { return basename_; }
  void setSeparateModelsEnabled(bool enabled) { separateModelsEnabled_ = enabled; }
  bool isSeparateModelsEnabled() const { return separateModelsEnabled_; }
  void setEquivalentSpheresEnabled(bool enabled) { equivalentSpheresEnabled_ = enabled; }
  bool isEquivalentSpheresEnabled() const { return equivalentSpheresEnabled_; }

 private:
  bool smoothingFilterEnabled_ = true;
  bool tophatFilterEnabled_ = true;
  bool isotropyFilterEnabled_ = true;
  VDXSpotExtractionSmoothing smoothingFilterType_ = VDXSpotExtractionSmoothing::Median;
  VDXSpotExtractionTopHat tophatFilterType_ = VDXSpotExtractionTopHat::Spherical;
  int smoothingFilterRadius_ = 1;
  int tophatFilterRadius_ = 3;
  int isotropyFilterRadius_ = 4;
  std::string basename_;
  bool separateModelsEnabled_ = true;
  bool equivalentSpheresEnabled_ = false;
};
