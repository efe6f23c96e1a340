// Snake<T, U>: the edge map, the forces, the implicit smoothing and the
// resampling of the active contour.
#include "processing/snake.h"

#include <climits>
#include <cmath>

#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "numex/numexsquarematrix.h"
#include "processing/derichegradient.h"

template <class T, class U>
Snake<T, U>::Snake() : forces_(2, 0, 0, 0) {}

template <class T, class U>
void Snake<T, U>::setPixelMatrix(const PixelMatrix<T>& image) {
  // Only the pointer is kept. Clearing prepared_ makes init rebuild the edge map for the new image
  // before the next step.
  image_ = &image;
  prepared_ = false;
}

template <class T, class U>
void Snake<T, U>::setConfig(const SnakeConfig& config, bool recompute) {
  // The old alpha is read before the copy so that a change can be detected. Without an image, or
  // with recompute false, the edge map stays as it was even when alpha changed.
  const float alpha = config_.getAlpha();
  config_ = config;
  if (image_ != nullptr && recompute && alpha != config_.getAlpha()) computeGradient();
}

template <class T, class U>
void Snake<T, U>::setCurve(const Curve<U>& curve) {
  contour_ = curve;
  contour_.detach();
  // Clearing prepared_ makes init resample the new contour and size the weights to its vertex
  // count before any step.
  prepared_ = false;
}

template <class T, class U>
void Snake<T, U>::requirePrepared(const char* where) const {
  if (image_ == nullptr || !prepared_) throwError<UsageError>(where, "The snake is not prepared");
}

template <class T, class U>
void Snake<T, U>::init() {
  if (image_ == nullptr) throwError<UsageError>("void Snake::init()", "The snake is not prepared");
  computeGradient();
  resampleCurve();
  // prepared_ is set only after both steps return, so an exception from either leaves the snake
  // unprepared.
  prepared_ = true;
}

template <class T, class U>
void Snake<T, U>::run(unsigned int steps) {
  for (unsigned int s = 0; s < steps; ++s) runStep();
}

template <class T, class U>
void Snake<T, U>::runStep() {
  requirePrepared("void Snake::runStep()");
  // The order matters. The forces read the current vertices, the weights must already hold one
  // entry per vertex from the last resampling, and the closing resampling resizes the weights for
  // the next step's vertex count.
  computeForces();
  computeRegularizations();
  computeNewPositions();
  resampleCurve();
}

template <class T, class U>
void Snake<T, U>::computeGradient() {
  if (image_ == nullptr)
    throwError<UsageError>("void Snake::computeGradient()", "The snake is not prepared");
  DericheGradient<T> deriche(static_cast<T>(config_.getAlpha()));
  // Both gradients are computed on copies of the image, and the thinned result ends in edges. The
  // swap replaces edges_ only after every filter returned, so an exception keeps the previous map.
  PixelMatrix<T> edges(*image_);
  deriche.hGradient(edges);
  PixelMatrix<T> vertical(*image_);
  deriche.vGradient(vertical);
  GradientOperator<T>::fineNonmaxSuppression(edges, vertical);
  edges_.swap(edges);
}

template <class T, class U>
void Snake<T, U>::computeForces() {
  dataDistance_ = U(0);
  // The normals give forces_ one vector per vertex, and each is then replaced by the force of the
  // vertex at the same index.
  forces_ = contour_.normals(0, 1);
  const int n = contour_.getNumVertices();
  for (int i = 0; i < n; ++i) {
    Vector<U> force = computeForce(contour_[i], forces_[i]);
    forces_[i] = force;
  }
  // After init or a step, the resampling leaves more than 2 vertices, so this mean has a nonzero
  // count.
  dataDistance_ /= static_cast<U>(n);
}

template <class T, class U>
Vector<U> Snake<T, U>::computeForce(const Vector<U>& p, const Vector<U>& n) {
  const int distance = config_.getDistance();
  const T threshold = static_cast<T>(config_.getGradThreshold());
  const int rows = image_->getSize1();
  const int columns = image_->getSize2();
  // The search ends at a position outside the image or on an edge pixel.
  // Inside means a truncated row and column below the counts; the range
  // test in floating point keeps NaN and huge positions out of the integer
  // conversion, and an image without a row or a column has no inside.
  const auto stops = [&](const Vector<U>& q, int& k) {
    if (rows <= 0 || columns <= 0 ||
        !(q[0] > U(-1) && q[0] < static_cast<U>(columns) && q[1] > U(-1) &&
          q[1] < static_cast<U>(rows))) {
      k = distance;
      return true;
    }
    return edges_[static_cast<int>(q[1])][static_cast<int>(q[0])] >= threshold;
  };
  // Example, with distance 5 and an edge pixel at p + 2n only: the outward search stops with out
  // 2, and the inward one runs out with in 5. Since out < in, the force is +n/2 and the data
  // distance grows by 2.
  int out = 0;
  Vector<U> q(p);
  while (out < distance && !stops(q, out)) {
    q += n;
    ++out;
  }
  // The inward search starts one step in, at p - n, because the outward search already tested p
  // itself; that is why in counts from 1.
  int in = 1;
  q = p - n;
  while (in < distance && !stops(q, in)) {
    q -= n;
    ++in;
  }
  Vector<U> force(2);
  force.setZeros();
  // An edge pixel at p gives out 0 and no force. Equal counts cancel, including both searches
  // reaching distance without finding an edge.
  if (out == 0 || out == in) {
    dataDistance_ += static_cast<U>(out);
  } else if (out > in) {
    force = n * U(-0.5);
    dataDistance_ += static_cast<U>(in);
  } else {
    force = n * U(0.5);
    dataDistance_ += static_cast<U>(out);
  }
  return force;
}

template <class T, class U>
void Snake<T, U>::computeRegularizations() {
  weights_.fill(static_cast<U>(config_.getRegMax()));
}

template <class T, class U>
void Snake<T, U>::computeNewPositions() {
  const int n = contour_.getNumVertices();
  // The modulo makes r(n) equal r(0), which closes the polygon between vertex n - 1 and vertex 0;
  // weights_ must hold n entries.
  const auto r = [&](int i) { return weights_[i % n]; };
  Vector<U> diagonal(static_cast<unsigned int>(n));
  Vector<U> upper(static_cast<unsigned int>(n - 1));
  Vector<U> lower(static_cast<unsigned int>(n - 1));
  // Example: with every weight 2, the diagonal is 5 and every off-diagonal and corner entry is -2.
  for (int i = 0; i < n; ++i) diagonal[i] = U(1) + r(i) + r(i + 1);
  for (int i = 0; i + 1 < n; ++i) upper[i] = lower[i] = -r(i + 1);
  for (int c = 0; c < 2; ++c) {
    Vector<U> x(static_cast<unsigned int>(n));
    for (int i = 0; i < n; ++i) x[i] = contour_[i][c] + forces_[i][c];
    // The solve works in place: x returns with the new coordinate, which the next line copies into
    // the contour. The two corner entries couple vertex 0 with vertex n - 1.
    SquareMatrix<U>::cyclicTridiagSolve(x, diagonal, upper, lower, -r(0), -r(0));
    for (int i = 0; i < n; ++i) contour_[i][c] = x[i];
  }
}

template <class T, class U>
void Snake<T, U>::resampleCurve() {
  const U length = contour_.length();
  // The finiteness and INT_MAX checks come before the cast, so the conversion to int below stays
  // defined.
  if (!std::isfinite(length) || std::floor(length) >= static_cast<U>(INT_MAX))
    throwError<SizeError>("void Snake::resampleCurve()",
                          "The snake length is not a finite number.");
  // Example: a length of 37.8 gives 37 vertices, so about one vertex per pixel of length.
  const int n = static_cast<int>(std::floor(length));
  if (n <= 2) throwError<SizeError>("void Snake::resampleCurve()", "The snake has collapsed.");
  contour_ = contour_.resample(n);
  // The vertex count has just changed, so the weights are resized to match it.
  allocateArrays();
}

template <class T, class U>
void Snake<T, U>::allocateArrays() {
  weights_.setSize(contour_.getNumVertices());
}

// These explicit instantiations let the template bodies stay in this file.
template class Snake<float, float>;
template class Snake<double, double>;
