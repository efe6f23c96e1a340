// The active-contour settings.
#include "stack/snakeconfig.h"

#include <iostream>

SnakeConfig::SnakeConfig()
    : gradThreshold_(20.0f),
      distance_(100),
      regMin_(0.5f),
      regMax_(1.0f),
      alpha_(1.0f),
      adaptive_(false),
      scale_(1) {}

SnakeConfig::~SnakeConfig() = default;

void SnakeConfig::print(const std::string& name) const {
  // std::cerr keeps the classic C++ locale whatever the process's C locale.
  if (!name.empty()) std::cerr << name << std::endl;
  std::cerr << "Alpha = " << alpha_ << std::endl;
  std::cerr << "Reg min = " << regMin_ << std::endl;
  std::cerr << "Reg max = " << regMax_ << std::endl;
  std::cerr << "Distance = " << distance_ << std::endl;
  std::cerr << "Grad Threshold = " << gradThreshold_ << std::endl;
}
