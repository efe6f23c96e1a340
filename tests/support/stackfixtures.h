// Stacks for the stack tests and benchmarks (no test framework needed):
// section images written by Veldra's own writer, sections on them, models,
// items made from vertex lists, and circular contours.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "image/image.h"
#include "image/imagesourcefile.h"
#include "image/imagewriter.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"

using Pixels = std::vector<std::pair<int, int>>;

// Writes a width x height image of the given depth (8, 24 or 32) whose
// every pixel holds the bytes of `pixel`, and returns a source on it.
inline ImageSourceFile imageSource(const std::string& path, int width, int height,
                                   const std::vector<unsigned char>& pixel = {0}) {
  Image image(width, height, static_cast<int>(8 * pixel.size()));
  for (int i = 0; i < image.dataLength(); ++i) image.getData()[i] = pixel[i % pixel.size()];
  ImageWriter().write(image, path, true);
  ImageSourceFile source;
  source.setFilename(path);
  return source;
}

// A point list of the given (x, y) pixels on a store of its own.
inline Vertices<int> pixelList(const Pixels& points) {
  Vertices<int> list(2, static_cast<int>(points.size()), 0, 0);
  for (std::size_t k = 0; k < points.size(); ++k) {
    // In place: the contour tests build thousands of long lists.
    int* const xy = list.coordinates(static_cast<int>(k));
    xy[0] = points[k].first;
    xy[1] = points[k].second;
  }
  return list;
}

// A new section appended to the stack, its back-pointer set, with a clone
// of the source (when given) and the pixel size pw x ph.
inline StackSlice& appendSlice(Stack& stack, const ImageSource* source = nullptr, float pw = 1.0f,
                               float ph = 1.0f) {
  auto slice = std::make_unique<StackSlice>();
  slice->setStack(stack);
  if (source != nullptr) slice->setImageSource(*source);
  PixelCalibration calibration = stack.getDefaultPixelCalibration();
  calibration.setPixelWidth(pw);
  calibration.setPixelHeight(ph);
  calibration.setAspectRatio(ph / pw);
  slice->setPixelCalibration(calibration);
  return stack.addSlice(std::move(slice));
}

// A new model of the geometry appended to the stack.
inline Model& appendModel(Stack& stack, MPrimitive geometry, const std::string& name = "m") {
  auto model = std::make_unique<Model>();
  model->setName(name);
  model->getProperties().setGeometry(geometry);
  return stack.addModel(std::move(model));
}

// A new item of the model on the section with the given vertices, in both
// lists, which own it from then on.
inline ModelItem& addItem(Model& model, StackSlice& slice, const Vertices<int>& vertices) {
  auto item = std::make_unique<ModelItem>();
  item->setModel(model);
  item->setSlice(slice);
  item->setVertices(vertices);
  item->attach();
  return *item.release();
}

inline ModelItem& addItem(Model& model, StackSlice& slice, const Pixels& points) {
  return addItem(model, slice, pixelList(points));
}

// The item's vertices as (x, y) pixels, in order.
inline Pixels itemPixels(const ModelItem& item) {
  Pixels pixels;
  for (int k = 0; k < item.getSize(); ++k)
    pixels.emplace_back(item.getVertices()[k][0], item.getVertices()[k][1]);
  return pixels;
}

// The n vertices of a circle of the given radius about (cx, cy), rounded to
// whole pixels, counter-clockwise in (column, row): the orientation in
// which contours are stored (non-negative shoelace sum).
inline Vertices<int> circlePixels(int n, double radius, double cx, double cy) {
  Vertices<int> list(2, n, 0, 0);
  for (int k = 0; k < n; ++k) {
    const double angle = 6.283185307179586 * k / n;
    // In place: the stack benchmark builds 10 million of these.
    int* const xy = list.coordinates(k);
    xy[0] = static_cast<int>(std::lround(cx + radius * std::cos(angle)));
    xy[1] = static_cast<int>(std::lround(cy + radius * std::sin(angle)));
  }
  return list;
}

// A source that only knows its size, for maps and display sizes without
// image files; reading it gives nothing.
class SizedImageSource : public ImageSource {
 public:
  SizedImageSource(int width, int height) : width_(width), height_(height) {}
  std::unique_ptr<ImageSource> clone() const override {
    return std::make_unique<SizedImageSource>(*this);
  }
  int getType() const override { return -1; }
  bool isDefined() const override { return true; }
  int getSize1() const override { return height_; }
  int getSize2() const override { return width_; }
  int getDepth() const override { return 8; }
  const Colormap* getColormap() const override { return nullptr; }

 private:
  int width_;
  int height_;
};
