// Conversions between Vector<T> and std::vector<T>, so that test
// expectations compare and print readably.
#pragma once

#include <cstddef>
#include <vector>

#include "numex/numexvector.h"

// The elements of v, in order.
template <class T>
std::vector<T> elements(const Vector<T>& v) {
  std::vector<T> result;
  for (int i = 0; i < v.getSize(); ++i) result.push_back(v[i]);
  return result;
}

// A vector of the elements, in order.
template <class T>
Vector<T> toVector(const std::vector<T>& values) {
  Vector<T> v(static_cast<unsigned int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) v[static_cast<int>(i)] = values[i];
  return v;
}
