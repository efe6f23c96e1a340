// Helpers of the shape statistics tests: point lists from coordinate rows,
// bounding boxes, rigid motions, coordinate tables of shapes, a progress log
// and a fixed worker thread count.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/progressmonitor.h"
#include "geometry/boundingbox.h"
#include "geometry/constvertexiterator.h"
#include "geometry/vertices.h"
#include "numex/numexsquarematrix.h"
#include "statistics/shapetransform.h"
#include "support/threadcount.h"

using Rows = std::vector<std::vector<double>>;

inline BoundingBox<double> box(Vector<double> lower, Vector<double> upper) {
  return BoundingBox<double>(lower, upper);
}

// A point list on a server of its own, one vertex per row.
template <class T>
Vertices<T> pointList(const Rows& rows) {
  const int d = rows.empty() ? 3 : static_cast<int>(rows.front().size());
  Vertices<T> list(d, static_cast<int>(rows.size()), 0, 0);
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (int k = 0; k < d; ++k) list[static_cast<int>(i)][k] = static_cast<T>(rows[i][k]);
  return list;
}

// n rows of d coordinates uniform in [low, high], from a printed seed.
inline Rows uniformRows(int n, int d, double low, double high, unsigned seed) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 engine(seed);
  std::uniform_real_distribution<double> coordinate(low, high);
  Rows rows(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(d)));
  for (auto& row : rows)
    for (double& c : row) c = coordinate(engine);
  return rows;
}

// n landmarks of d coordinates uniform in the warps' box [-5, 5]^d.
inline Rows uniformLandmarks(int n, int d, unsigned seed) { return uniformRows(n, d, -5, 5, seed); }

// The rows with every coordinate moved by up to `amount`, from a seed.
inline Rows jittered(const Rows& rows, double amount, unsigned seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<double> offset(-amount, amount);
  Rows result = rows;
  for (auto& row : result)
    for (double& c : row) c += offset(engine);
  return result;
}

// A tolerance for float and another for the wider types.
template <class T>
double tolerance(double forFloat, double otherwise) {
  return std::is_same_v<T, float> ? forFloat : otherwise;
}

// The coordinates of every vertex, in walk order.
template <class T>
Rows coordinates(const Shape<T>& shape) {
  Rows rows;
  for (ConstVertexIterator<T> it(shape); it.current() != nullptr; it++) {
    std::vector<double> row;
    for (int k = 0; k < it.current()->getSize(); ++k)
      row.push_back(static_cast<double>((*it.current())[k]));
    rows.push_back(row);
  }
  return rows;
}

inline void expectRowsNear(const Rows& actual, const Rows& expected, double tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    ASSERT_EQ(actual[i].size(), expected[i].size()) << "row " << i;
    for (std::size_t k = 0; k < actual[i].size(); ++k)
      EXPECT_NEAR(actual[i][k], expected[i][k], tolerance) << "row " << i << ", column " << k;
  }
}

// The rotation by `angle` radians about the unit axis (x, y, z) (Rodrigues).
template <class T>
SquareMatrix<T> rotation(double x, double y, double z, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double k[3] = {x, y, z};
  SquareMatrix<T> r(3u);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r(i, j) = static_cast<T>((1 - c) * k[i] * k[j] + (i == j ? c : 0));
  r(0, 1) -= static_cast<T>(s * z);
  r(1, 0) += static_cast<T>(s * z);
  r(0, 2) += static_cast<T>(s * y);
  r(2, 0) -= static_cast<T>(s * y);
  r(1, 2) -= static_cast<T>(s * x);
  r(2, 1) += static_cast<T>(s * x);
  return r;
}

// The rows moved by x -> r x + t, in double.
template <class T>
Rows moved(const Rows& rows, const SquareMatrix<T>& r, const std::vector<double>& t) {
  Rows result;
  for (const std::vector<double>& row : rows) {
    std::vector<double> p(row.size(), 0.0);
    for (std::size_t i = 0; i < row.size(); ++i) {
      for (std::size_t j = 0; j < row.size(); ++j)
        p[i] += static_cast<double>(r(static_cast<int>(i), static_cast<int>(j))) * row[j];
      p[i] += t[i];
    }
    result.push_back(p);
  }
  return result;
}

// The rows mapped point by point.
template <class T>
Rows warped(const ShapeTransform<T>& transform, const Rows& rows) {
  Vertices<T> points = pointList<T>(rows);
  for (int i = 0; i < points.getSize(); ++i) transform.apply(points[i]);
  return coordinates(points);
}

// Every notice as one line: "started <text>", "<step>/<total>", "finished
// <text>", "canceled <text>".
class ProgressLog : public ProgressMonitor {
 public:
  void subjectStarted(const std::string& m) override { lines.push_back("started " + m); }
  void subjectFinished(const std::string& m) override { lines.push_back("finished " + m); }
  void subjectCanceled(const std::string& m) override { lines.push_back("canceled " + m); }
  void subjectProgressed(unsigned int step, unsigned int total) override {
    lines.push_back(std::to_string(step) + "/" + std::to_string(total));
  }
  std::vector<std::string> lines;
};

// A progress log that cancels its subject once it reports `step`.
class CancelAtStep : public ProgressLog {
 public:
  CancelAtStep(ProgressSubject& subject, unsigned int step) : subject_(subject), step_(step) {}
  void subjectProgressed(unsigned int step, unsigned int total) override {
    ProgressLog::subjectProgressed(step, total);
    if (step == step_) subject_.cancel();
  }

 private:
  ProgressSubject& subject_;
  unsigned int step_;
};
