// Colour lookup tables: sizing, grey ramps, predicates, printing and the
// flag and cold-to-hot factories.
#include "geometry/colormap.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"

namespace {

// The byte a computed colour value stands for: truncated toward zero, 0
// for a value that is not a finite number, and kept within 0..255 before
// the cast.
unsigned char byteOf(double v) {
  if (!std::isfinite(v) || v <= 0) return 0;
  if (v >= 255) return 255;
  return static_cast<unsigned char>(v);
}

}  // namespace

Colormap::Colormap() = default;

Colormap::Colormap(int n) {
  if (n < 0) throwError<ValueError>("Colormap::Colormap(int)", "Negative colormap size");
  setSize(n);
}

void Colormap::setSize(int n) {
  if (n < 0) throwError<ValueError>("void Colormap::setSize(int)", "Negative colormap size");
  red_.setSize(n);
  green_.setSize(n);
  blue_.setSize(n);
}

void Colormap::clear() { setSize(0); }

// --- Rewriting in place ---

void Colormap::makeGrayscale() {
  const int n = getSize();
  for (int i = 0; i < n; ++i)
    red_[i] = green_[i] = blue_[i] = byteOf(static_cast<double>(i) * 255 / (n - 1));
}

void Colormap::convertToGrayscale() {
  for (int i = 0; i < getSize(); ++i)
    red_[i] = green_[i] = blue_[i] =
        static_cast<unsigned char>((red_[i] + green_[i] + blue_[i]) / 3);
}

// --- Predicates ---

bool Colormap::isIdentity() const {
  for (int i = 0; i < getSize(); ++i)
    if (red_[i] != i || green_[i] != i || blue_[i] != i) return false;
  return true;
}

bool Colormap::isGrayscale() const {
  for (int i = 0; i < getSize(); ++i)
    if (red_[i] != green_[i] || green_[i] != blue_[i]) return false;
  return true;
}

bool Colormap::isRedOnly() const {
  for (int i = 0; i < getSize(); ++i)
    if (green_[i] != 0 || blue_[i] != 0) return false;
  return true;
}

bool Colormap::isGreenOnly() const {
  for (int i = 0; i < getSize(); ++i)
    if (red_[i] != 0 || blue_[i] != 0) return false;
  return true;
}

bool Colormap::isBlueOnly() const {
  for (int i = 0; i < getSize(); ++i)
    if (red_[i] != 0 || green_[i] != 0) return false;
  return true;
}

bool Colormap::operator==(const Colormap& other) const {
  return red_ == other.red_ && green_ == other.green_ && blue_ == other.blue_;
}

bool Colormap::operator!=(const Colormap& other) const { return !(*this == other); }

void Colormap::print(const std::string& name) const {
  if (!name.empty()) std::cout << name << std::endl;
  for (int i = 0; i < getSize(); ++i)
    std::cout << i << " = " << int(red_[i]) << ' ' << int(green_[i]) << ' ' << int(blue_[i])
              << std::endl;
}

// --- Factories ---

Colormap Colormap::flag() {
  static const unsigned char colours[16][3] = {
      {0, 0, 0},     {255, 255, 255}, {255, 0, 0},     {85, 0, 255},
      {0, 170, 0},   {255, 170, 0},   {170, 255, 127}, {170, 170, 0},
      {0, 170, 255}, {255, 170, 255}, {170, 0, 255},   {170, 170, 255},
      {255, 255, 0}, {170, 85, 0},    {0, 255, 255},   {255, 0, 255}};
  Colormap map(16);
  for (int i = 0; i < 16; ++i) {
    map.red_[i] = colours[i][0];
    map.green_[i] = colours[i][1];
    map.blue_[i] = colours[i][2];
  }
  return map;
}

Colormap Colormap::cold2Hot(unsigned int n) {
  const char* const where = "Colormap Colormap::cold2Hot(const unsigned int)";
  if ((n & 3) != 0) throwError<SizeError>(where, "Colormap dimension is not a multiple of 4");
  if (n > INT_MAX) throwError<SizeError>(where, "Colormap dimension too large");
  Colormap map(static_cast<int>(n));
  const int q = static_cast<int>(n / 4);
  if (q == 0) return map;
  // The precisions are those the ramp has always had, so that colours
  // stay what saved pictures show: single precision for the logarithms and
  // scale factors, except the third quarter, which takes the double
  // logarithm and the scale factor before its rounding to single.
  const float a = 255.0f / std::log(static_cast<float>(q));
  const double bThird = 255.0 / static_cast<double>(std::log(static_cast<float>(q + 1)));
  const float bFourth = 255.0f / std::log(static_cast<float>(q + 1));
  const auto lnf = [](int x) { return std::log(static_cast<float>(x)); };
  unsigned char* red = map.getRed();
  unsigned char* green = map.getGreen();
  unsigned char* blue = map.getBlue();
  for (int i = 0; i < q; ++i) {  // blue to cyan
    red[i] = 0;
    green[i] = byteOf(lnf(i) * a);
    blue[i] = 255;
  }
  for (int i = 0; i < q; ++i) {  // cyan to green
    red[q + i] = 0;
    green[q + i] = 255;
    blue[q + i] = byteOf(lnf(q - i) * a);
  }
  for (int i = 1; i <= q; ++i) {  // green to yellow
    red[2 * q + i - 1] = byteOf(std::log(static_cast<double>(i + 1)) * bThird);
    green[2 * q + i - 1] = 255;
    blue[2 * q + i - 1] = 0;
  }
  for (int j = 0; j < q; ++j) {  // yellow to red
    red[3 * q + j] = 255;
    green[3 * q + j] = byteOf(lnf(q - j) * bFourth);
    blue[3 * q + j] = 0;
  }
  return map;
}
