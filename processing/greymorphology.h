// The common body of grey-level erosion and dilatation by a structuring
// volume: the border values, the saturated terms, the checks and the pass.
// Internal to processing/.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "foundation/progresssubject.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "image/voxelmatrix.h"

namespace detail {

// V - E in T; the integer types form it in 64 bits and saturate to T's
// range, which changes nothing where T does not overflow.
template <class T>
T saturated(std::int64_t x) {
  return static_cast<T>(
      std::clamp<std::int64_t>(x, std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max()));
}

// Erosion: the smallest V - E, from the largest value of T.
template <class T>
struct Erosion {
  static T border() { return std::numeric_limits<T>::max(); }
  static T term(T voxel, T element) {
    if constexpr (std::is_integral_v<T>) {
      return saturated<T>(static_cast<std::int64_t>(voxel) - static_cast<std::int64_t>(element));
    } else {
      return voxel - element;
    }
  }
  // A NaN term compares false and never wins.
  static T keep(T term, T running) { return term < running ? term : running; }
};

// Dilatation: the largest V + E, from the negated largest value of a
// signed T (not the lowest) and 0 for an unsigned one.
template <class T>
struct Dilatation {
  static T border() {
    if constexpr (std::is_unsigned_v<T>) {
      return T(0);
    } else {
      return static_cast<T>(-std::numeric_limits<T>::max());
    }
  }
  static T term(T voxel, T element) {
    if constexpr (std::is_integral_v<T>) {
      return saturated<T>(static_cast<std::int64_t>(voxel) + static_cast<std::int64_t>(element));
    } else {
      return voxel + element;
    }
  }
  static T keep(T term, T running) { return term > running ? term : running; }
};

// SizeError "Empty structuring element" when the sizes sum to 0, else
// "Structuring element with even size(s)" when one is even (0 included).
template <class T>
void requireStructuringElement(const VoxelMatrix<T>& element, const char* where) {
  const int s1 = element.getSize1();
  const int s2 = element.getSize2();
  const int s3 = element.getSize3();
  if (static_cast<std::int64_t>(s1) + s2 + s3 == 0)
    throwError<SizeError>(where, "Empty structuring element");
  if (s1 % 2 == 0 || s2 % 2 == 0 || s3 % 2 == 0)
    throwError<SizeError>(where, "Structuring element with even size(s)");
}

// The result at voxel (i, j, k) from the enlarged copy: the element's
// entries (a, b, c), c innermost, each with the voxel at offset
// (a - h1, b - h2, c - h3), folded from the border value.
template <class T, class Op>
T localExtremum(const VoxelMatrix<T>& work, const VoxelMatrix<T>& element, T border, int i, int j,
                int k) {
  T m = border;
  for (int a = 0; a < element.getSize1(); ++a)
    for (int b = 0; b < element.getSize2(); ++b)
      for (int c = 0; c < element.getSize3(); ++c)
        m = Op::keep(Op::term(work(i + a, j + b, k + c), element(a, b, c)), m);
  return m;
}

// The pass of apply: `work` becomes v enlarged by the element's half sizes
// with `border` around, then every voxel takes its localExtremum
// and `work` is emptied. The voxels are visited a row of columns at a time
// (the loops over the columns vectorise), each voxel still folding the
// element's entries in its own order, so every result has the bits of
// localExtremum. Progress: (i s2 + j + 1, s1 s2) for every row and column
// pair, sent as each row index ends.
template <class T, class Op>
void greyMorphology(VoxelMatrix<T>& v, const VoxelMatrix<T>& element, VoxelMatrix<T>& work,
                    T border, ProgressSubject& subject, const char* where) {
  const int e1 = element.getSize1();
  const int e2 = element.getSize2();
  const int e3 = element.getSize3();
  if (e1 < 1 || e2 < 1 || e3 < 1 || static_cast<int>(element.heldPlanes()) != e3)
    throwError<UsageError>(where, "No structuring element");
  const int s1 = std::max(0, v.getSize1());
  const int s2 = std::max(0, v.getSize2());
  const int s3 = static_cast<int>(v.heldPlanes());
  const unsigned int total = static_cast<unsigned int>(s1) * static_cast<unsigned int>(s2);
  subject.notifyStarted("");
  work.setSize(s1 + e1 - 1, s2 + e2 - 1, s3 + e3 - 1);
  work.fill(border);
  if (s1 > 0 && s2 > 0 && s3 > 0) work.paste((e1 - 1) / 2, (e2 - 1) / 2, (e3 - 1) / 2, v);
  std::vector<T> running(static_cast<std::size_t>(s2));
  T* m = running.data();
  for (int i = 0; i < s1; ++i) {
    for (int k = 0; k < s3; ++k) {
      std::fill(running.begin(), running.end(), border);
      for (int a = 0; a < e1; ++a)
        for (int b = 0; b < e2; ++b)
          for (int c = 0; c < e3; ++c) {
            const T e = element(a, b, c);
            const T* w = work[k + c][i + a].data() + b;
            for (int j = 0; j < s2; ++j) m[j] = Op::keep(Op::term(w[j], e), m[j]);
          }
      std::copy(running.begin(), running.end(), v[k][i].data());
    }
    for (int j = 0; j < s2; ++j)
      subject.notifyProgressed(static_cast<unsigned int>(i) * static_cast<unsigned int>(s2) +
                                   static_cast<unsigned int>(j) + 1u,
                               total);
  }
  subject.notifyFinished("");
  work.setSize(0, 0, 0);
}

}  // namespace detail
