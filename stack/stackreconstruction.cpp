// The reconstruction maps of a stack and the 3-D shapes of models and items.
#include "stack/stackreconstruction.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "geometry/curve.h"
#include "geometry/curvestack.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"

template <class T>
StackReconstruction<T>::StackReconstruction() : stack_(nullptr) {}

template <class T>
StackReconstruction<T>::StackReconstruction(const Stack& s) : StackReconstruction() {
  setStack(s);
}

template <class T>
void StackReconstruction<T>::setStack(const Stack& s) {
  stack_ = &s;
  computeMaps();
}

template <class T>
void StackReconstruction<T>::computeMaps() {
  // Without a stack the maps are left exactly as they were, not cleared.
  if (stack_ == nullptr) return;
  const int n = stack_->getNumSlices();
  // Each section gets one row of six coefficients; the zero fill leaves empty maps when there are
  // no sections.
  maps_.setZeros(n, 6);
  zMap_.setZeros(n);
  if (n == 0) return;
  // All depths are resolved in one pass here, not at O(n) per section.
  const Stack::Positions positions = stack_->resolvePositions();
  const T pi = T(3.141592653589793);
  // The running angle and translation start at the identity and build up over the sections in
  // stack order.
  T theta = 0;
  T sine = 0;
  T cosine = 1;
  T tx = 0;
  T ty = 0;
  for (int i = 0; i < n; ++i) {
    const StackSlice& slice = *stack_->getSlice(i);
    const T pw = slice.getPixelCalibration().getPixelWidth();
    const T ph = slice.getPixelCalibration().getPixelHeight();
    const ImageSource& source = slice.getImageSource();
    const T columns = T(source.getSize2());
    const T rows = T(source.getSize1());
    const Registration& r = slice.getRegistration();
    const T shiftX = T(r.getHorShift()) * pw;
    // Negated because image rows run downward and world y runs upward.
    const T shiftY = -T(r.getVerShift()) * ph;
    // The shift is turned by the angle of the previous sections, because sine and cosine still
    // hold the old angle here; updating theta first would also turn this section's own shift by
    // its own rotation.
    tx = tx + cosine * shiftX - sine * shiftY;
    ty = ty + sine * shiftX + cosine * shiftY;
    // Degrees are turned to radians and subtracted, so a positive angle turns this section and
    // every later one clockwise.
    theta = theta - T(r.getRotationAngle()) * pi / T(180);
    sine = std::sin(theta);
    cosine = std::cos(theta);
    zMap_[i] = T(positions.absolute[i]);
    // The centre offset puts the middle of the image at the origin: with pw 1 and 100 columns, cx
    // is -50, so pixel x 50 lands on tx when the angle is 0.
    const T cx = -pw * columns / T(2);
    const T cy = -ph * rows / T(2);
    Vector<T>& row = maps_[i];
    // The local point (pw x + cx, -(ph y + cy)) is rotated by theta and moved by (tx, ty); the six
    // entries are those products, regrouped by x, y and constant.
    row[0] = pw * cosine;
    row[1] = ph * sine;
    row[2] = cx * cosine + cy * sine + tx;
    row[3] = pw * sine;
    row[4] = -ph * cosine;
    row[5] = cx * sine - cy * cosine + ty;
  }
}

template <class T>
void StackReconstruction<T>::mapPixels(const Vertices<int>& pixels, int row,
                                       VertexServer<T>& server, int first) const {
  // The caller must pass a valid row, and the server must hold at least first plus the pixel count
  // of vertices.
  const Vector<T>& r = maps_[row];
  const T z = zMap_[row];
  for (int k = 0; k < pixels.getNumVertices(); ++k) {
    const T x = T(pixels[k][0]);
    const T y = T(pixels[k][1]);
    Vector<T>& v = server[first + k];
    v[0] = r[0] * x + r[1] * y + r[2];
    v[1] = r[3] * x + r[4] * y + r[5];
    v[2] = z;
  }
}

template <class T>
std::unique_ptr<Vertices<T>> StackReconstruction<T>::apply(const ModelItem& it) const {
  std::unique_ptr<Vertices<T>> shape;
  // The kind of shape follows the item: closed items and connected items get a Curve that differs
  // only in its last flag, and other items get bare vertices.
  if (it.isClosed()) {
    shape = std::make_unique<Curve<T>>(3, 0, 0, 0, false);
  } else if (it.isConnected()) {
    shape = std::make_unique<Curve<T>>(3, 0, 0, 0, true);
  } else {
    shape = std::make_unique<Vertices<T>>(3, 0, 0, 0);
  }
  // findSlice can give a negative row for a section outside the stack.
  const int row =
      stack_ != nullptr && it.getSlice() != nullptr ? stack_->findSlice(*it.getSlice()) : -1;
  // Also catches maps computed before sections were added to the stack.
  if (row < 0 || row >= maps_.getSize1()) {
    std::cerr << "invalid stack/item pair in StackReconstruction (ignored)" << std::endl;
    return shape;
  }
  const int n = it.getSize();
  auto server = std::make_unique<VertexServer<T>>(3, n, 0, 0);
  mapPixels(it.getVertices(), row, *server, 0);
  // The shape takes over the store released from the unique_ptr.
  shape->setServer(*server.release());
  shape->setSize(n, true);
  return shape;
}

template <class T>
std::unique_ptr<VertexStack<T>> StackReconstruction<T>::apply(const Model& m) const {
  const MPrimitive geometry = m.getProperties().getGeometry();
  std::unique_ptr<VertexStack<T>> result;
  std::unique_ptr<Vertices<T>> level;
  if (geometry == MPrimitive::Polygon || geometry == MPrimitive::Polyline) {
    const bool open = geometry == MPrimitive::Polyline;
    auto curves = std::make_unique<CurveStack<T>>();
    curves->setOpen(open);
    result = std::move(curves);
    level = std::make_unique<Curve<T>>();
    dynamic_cast<Curve<T>&>(*level).setOpen(open);
  } else {
    result = std::make_unique<VertexStack<T>>();
    level = std::make_unique<Vertices<T>>();
  }
  // Capped by the map rows, so sections added after computeMaps are never read.
  const int rows = stack_ == nullptr ? 0 : std::min(stack_->getNumSlices(), maps_.getSize1());
  // Visits the items of m on one section, in the section's order, by comparing model pointers.
  const auto itemsOn = [&](int row, auto visit) {
    const StackSlice& slice = *stack_->getSlice(row);
    for (int k = 0; k < slice.getNumItems(); ++k)
      if (slice.getItem(k)->getModel() == &m) visit(*slice.getItem(k));
  };

  // Every level names a run of one store made to the model's size, so the
  // result owns its coordinates without a second copy.
  int total = 0;
  // The first pass sums sizes to make one store of exact size; items of 4 and 3 vertices give a
  // total of 7, and the second item's indices run 4 to 6.
  for (int row = 0; row < rows; ++row)
    itemsOn(row, [&](const ModelItem& it) { total += it.getSize(); });
  level->setServer(*std::make_unique<VertexServer<T>>(3, total, 0, 0).release());
  VertexServer<T>& store = *level->getServer();
  int first = 0;
  for (int row = 0; row < rows; ++row) {
    itemsOn(row, [&](const ModelItem& it) {
      const int n = it.getSize();
      mapPixels(it.getVertices(), row, store, first);
      level->setSize(n, false);
      // The reused level points into the shared store at this item's run instead of copying
      // coordinates.
      for (int k = 0; k < n; ++k) level->setIndex(k, first + k);
      result->append(*level);
      first += n;
    });
  }
  level.reset();
  result->detach();
  return result;
}

// These two explicit instantiations are the only types defined, since the template bodies live in
// this file.
template class StackReconstruction<float>;
template class StackReconstruction<double>;
