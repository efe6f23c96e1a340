// Helpers of the shape tests: building point lists, curves, edges and stacks from
// coordinate tables, reading them back, and expecting Veldra errors.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "foundation/exception.h"
#include "geometry/constvertexiterator.h"
#include "geometry/curve.h"
#include "geometry/edge.h"
#include "geometry/vertexstack.h"
#include "geometry/vertices.h"
#include "support/expecterror.h"
#include "support/vectorelements.h"

template <class T>
using Points = std::vector<std::vector<T>>;

template <class T>
Vector<T> vec(const std::vector<T>& values) {
  Vector<T> v(static_cast<unsigned int>(values.size()));
  for (std::size_t k = 0; k < values.size(); ++k) v[static_cast<int>(k)] = values[k];
  return v;
}

// A point list on its own server holding the points in order.
template <class T>
Vertices<T> makeList(const Points<T>& points, int space = -1) {
  const int d = space >= 0 ? space : (points.empty() ? 2 : static_cast<int>(points[0].size()));
  Vertices<T> list(d, static_cast<int>(points.size()), 0, 0);
  for (std::size_t i = 0; i < points.size(); ++i) list[static_cast<int>(i)] = vec(points[i]);
  return list;
}

// A curve on its own server holding the points in order.
template <class T>
Curve<T> makeCurve(const Points<T>& points, bool open, int space = -1) {
  return Curve<T>(makeList(points, space), open);
}

// An edge on its own server from a to b.
template <class T>
Edge<T> makeEdge(const std::vector<T>& a, const std::vector<T>& b) {
  Edge<T> e(static_cast<int>(a.size()));
  e[0] = vec(a);
  e[1] = vec(b);
  return e;
}

// A stack on one server whose level l holds levels[l].
template <class T>
VertexStack<T> makeStack(const std::vector<Points<T>>& levels, int space) {
  VertexStack<T> stack(space, 0, 0, 0, 0);
  for (const Points<T>& level : levels) {
    Vertices<T> list;
    list.setServer(*stack.getServer());
    for (const auto& p : level) list.append(vec(p));
    stack.append(list);
  }
  return stack;
}

// Every vertex of the walk, in order.
template <class T>
Points<T> walk(const Shape<T>& shape) {
  Points<T> result;
  for (ConstVertexIterator<T> it(shape); it.current() != nullptr; it++)
    result.push_back(elements(*it.current()));
  return result;
}

// Every locator of the walk, in order.
template <class T>
std::vector<std::vector<unsigned int>> locators(const Shape<T>& shape) {
  std::vector<std::vector<unsigned int>> result;
  for (ConstVertexIterator<T> it(shape); it.current() != nullptr; it++)
    result.push_back(elements(it.locator()));
  return result;
}

template <class T>
std::vector<int> entries(const Vertices<T>& list) {
  std::vector<int> result;
  for (int i = 0; i < list.getSize(); ++i) result.push_back(list.getIndex(i));
  return result;
}

// Near equality for the floating types, exact for int.
template <class T>
void expectNear(const std::vector<T>& actual, const std::vector<T>& expected,
                double tolerance = 1e-5) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < actual.size(); ++k) {
    if constexpr (std::is_integral_v<T>) {
      EXPECT_EQ(actual[k], expected[k]) << "at " << k;
    } else {
      EXPECT_NEAR(static_cast<double>(actual[k]), static_cast<double>(expected[k]), tolerance)
          << "at " << k;
    }
  }
}
