// Conversion between a world window and a model window.
#include "stack/wmconverter.h"

#include <cmath>
#include <cstdint>

#include "numex/roundhalfup.h"

namespace {

using Wide = std::int64_t;

// floor(q + 0.5) + to, saturated to the int range as a whole, since
// coordinates from a damaged file may convert to positions past it; a NaN
// quotient (a window of one pixel) counts as 0.
int shifted(double q, unsigned int to) {
  const double rounded = std::isnan(q) ? 0.0 : std::floor(q + 0.5);
  return roundHalfUp(rounded + to);
}

// floor((c - from)(toSize - 1) / (fromSize - 1) + 0.5) + to, the quotient in
// double precision.
int toModelAxis(int c, unsigned int from, unsigned int fromSize, unsigned int to,
                unsigned int toSize) {
  const double q = static_cast<double>((Wide(c) - from) * (Wide(toSize) - 1)) /
                   static_cast<double>(Wide(fromSize) - 1);
  return shifted(q, to);
}

// The same with the quotient rounded to single precision first.
int toWorldAxis(int c, unsigned int from, unsigned int fromSize, unsigned int to,
                unsigned int toSize) {
  const float q = static_cast<float>(static_cast<double>((Wide(c) - from) * (Wide(toSize) - 1)) /
                                     static_cast<double>(Wide(fromSize) - 1));
  return shifted(q, to);
}

}  // namespace

WMConverter::WMConverter()
    : worldX_(0),
      worldY_(0),
      worldHeight_(0),
      worldWidth_(0),
      modelX_(0),
      modelY_(0),
      modelHeight_(0),
      modelWidth_(0) {}

WMConverter::~WMConverter() = default;

void WMConverter::setWorld(unsigned int x, unsigned int y, unsigned int width,
                           unsigned int height) {
  worldX_ = x;
  worldY_ = y;
  worldWidth_ = width;
  worldHeight_ = height;
}

void WMConverter::setModel(unsigned int x, unsigned int y, unsigned int width,
                           unsigned int height) {
  modelX_ = x;
  modelY_ = y;
  modelWidth_ = width;
  modelHeight_ = height;
}

int WMConverter::xToModel(int x) const {
  return toModelAxis(x, worldX_, worldWidth_, modelX_, modelWidth_);
}

int WMConverter::yToModel(int y) const {
  return toModelAxis(y, worldY_, worldHeight_, modelY_, modelHeight_);
}

int WMConverter::xToWorld(int x) const {
  return toWorldAxis(x, modelX_, modelWidth_, worldX_, worldWidth_);
}

int WMConverter::yToWorld(int y) const {
  return toWorldAxis(y, modelY_, modelHeight_, worldY_, worldHeight_);
}

Registration WMConverter::toModel(const Registration& r) const {
  Registration converted(r);
  converted.setHorShift(xToModel(r.getHorShift()));
  converted.setVerShift(yToModel(r.getVerShift()));
  return converted;
}

Registration WMConverter::toWorld(const Registration& r) const {
  Registration converted(r);
  converted.setHorShift(xToWorld(r.getHorShift()));
  converted.setVerShift(yToWorld(r.getVerShift()));
  return converted;
}

int WMConverter::lengthToModel(int l) const {
  return static_cast<int>(Wide(l) * modelWidth_ / worldWidth_);
}

int WMConverter::lengthToWorld(int l) const {
  return static_cast<int>(Wide(l) * worldWidth_ / modelWidth_);
}
