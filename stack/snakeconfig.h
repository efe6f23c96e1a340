// SnakeConfig: the settings of the active contour and of its driver, which
// every model also keeps for the contours fitted on it.
#pragma once

#include <string>

// Seven fields, stored unchecked:
//   gradThreshold  edge strength at which the search along a normal stops (20)
//   distance       maximal one-pixel steps of that search on each side (100)
//   regMin         lower regularisation weight, adapted by the driver (0.5)
//   regMax         regularisation weight of every contour edge (1)
//   alpha          smoothing of the recursive gradient filter (1)
//   adaptive       whether the driver adapts regMax, regMin and alpha (false)
//   scale          reduction factor of the image the snake runs on (1)
// Polymorphic so that the application's settings, which add two flags,
// are destroyed through this class; copying copies the seven fields.
class SnakeConfig {
 public:
  // The defaults above.
  SnakeConfig();
  SnakeConfig(const SnakeConfig&) = default;
  SnakeConfig& operator=(const SnakeConfig&) = default;
  virtual ~SnakeConfig();

  void setGradThreshold(float threshold) { gradThreshold_ = threshold; }
  float getGradThreshold() const { return gradThreshold_; }
  void setDistance(int distance) { distance_ = distance; }
  int getDistance() const { return distance_; }
  void setRegMin(float weight) { regMin_ = weight; }
  float getRegMin() const { return regMin_; }
  void setRegMax(float weight) { regMax_ = weight; }
  float getRegMax() const { return regMax_; }
  void setAlpha(float alpha) { alpha_ = alpha; }
  float getAlpha() const { return alpha_; }
  void setAdaptive(bool adaptive) { adaptive_ = adaptive; }
  bool isAdaptive() const { return adaptive_; }
  void setScale(unsigned int scale) { scale_ = scale; }
  unsigned int getScale() const { return scale_; }

  // A diagnostic dump on standard error: `name` on a line of its own when
  // not empty, then "Alpha = ", "Reg min = ", "Reg max = ", "Distance = "
  // and "Grad Threshold = " lines with the values in the stream's default
  // format, each line flushed.
  void print(const std::string& name) const;

 private:
  float gradThreshold_;
  int distance_;
  float regMin_;
  float regMax_;
  float alpha_;
  bool adaptive_;
  unsigned int scale_;
};
