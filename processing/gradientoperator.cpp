// GradientOperator<T>: norm, angle, the four suppression rules and
// hysteresis thresholding.
#include "processing/gradientoperator.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"

namespace {

// One message for every operand size refusal in this file.
const char* const kDifferentSizes = "Operands differ in size";

// SizeError from `where` unless `operand` has at least m's rows and columns.
template <class T>
void requireCovers(const PixelMatrix<T>& operand, const PixelMatrix<T>& m, const char* where) {
  // A larger operand is accepted; only fewer rows or columns than m are refused.
  if (operand.getSize1() < m.getSize1() || operand.getSize2() < m.getSize2())
    throwError<SizeError>(where, kDifferentSizes);
}

template <class T>
void requireCovers(const VoxelMatrix<T>& operand, const VoxelMatrix<T>& m, const char* where) {
  // Volumes compare held planes rather than any third size, matching the planes the loops visit.
  if (operand.getSize1() < m.getSize1() || operand.getSize2() < m.getSize2() ||
      operand.heldPlanes() < m.heldPlanes())
    throwError<SizeError>(where, kDifferentSizes);
}

// out(i, j) = f(h(i, j), v(i, j)) over h's size; out is resized first unless
// it already has that size, in which case it may be h or v.
template <class T, class F>
void combine(PixelMatrix<T>& out, const PixelMatrix<T>& h, const PixelMatrix<T>& v, F f,
             const char* where) {
  // Only v is checked against h; out is either resized or already has h's size.
  requireCovers(v, h, where);
  const int rows = h.getSize1();
  const int columns = h.getSize2();
  if (out.getSize1() != rows || out.getSize2() != columns) {
    // A resized out cannot be h; it may be a larger v, which must survive
    // until every element is read.
    PixelMatrix<T> result(rows, columns);
    // result already has h's size, so this nested call goes straight to the element loop. v, which
    // may be out itself, is read in full before the move replaces out.
    combine(result, h, v, f, where);
    out = std::move(result);
    return;
  }
  // Each output element is written only after both of its inputs at the same index are read, so
  // out may alias h or v.
  for (int i = 0; i < rows; ++i) {
    const T* hr = h[i].data();
    const T* vr = v[i].data();
    T* o = out[i].data();
    for (int j = 0; j < columns; ++j) o[j] = f(hr[j], vr[j]);
  }
}

// The interior pixels of m, row by row, that `keep` rejects become 0; keep
// sees the pixel, its gradient and the snapshot of the norm taken on entry.
template <class T, class Keep>
void suppress(PixelMatrix<T>& m, const PixelMatrix<T>& h, const PixelMatrix<T>& v, Keep keep,
              const char* where) {
  requireCovers(h, m, where);
  requireCovers(v, m, where);
  const int rows = m.getSize1();
  const int columns = m.getSize2();
  // Without at least three rows and columns there is no interior pixel to judge.
  if (rows < 3 || columns < 3) return;
  // The rules read the snapshot, so a pixel zeroed earlier in the scan never affects the judgement
  // of its neighbours.
  const PixelMatrix<T> snapshot = m;
  for (int i = 1; i < rows - 1; ++i)
    for (int j = 1; j < columns - 1; ++j)
      if (!keep(snapshot, i, j, h[i][j], v[i][j])) m[i][j] = T(0);
}

// The fine rule at (i, j) of norm value c, gradient (gh, gv), the norm at
// offset (di, dj) given by `at`.
template <class T, class At>
bool keepFine(T c, T gh, T gv, At at) {
  // A zero norm is kept, so the pixel stays 0; this also avoids dividing by zero.
  if (c == T(0)) return true;
  // When c is the norm of (gh, gv), (dx, dy) is the unit gradient direction, so u and w lie in [0,
  // 1].
  const T dx = gh / c;
  const T dy = gv / c;
  const int sx = dx >= T(0) ? 1 : -1;
  const int sy = dy >= T(0) ? 1 : -1;
  const T u = std::abs(dx);
  const T w = std::abs(dy);
  // Bilinear interpolation over the unit square reaching from the pixel towards (sy, sx); the four
  // weights sum to 1. Example: gh = c and gv = 0 give u = 1 and w = 0, so forward is just at(0,
  // 1).
  const T forward = (T(1) - u) * (T(1) - w) * c + u * (T(1) - w) * at(0, sx) +
                    (T(1) - u) * w * at(sy, 0) + u * w * at(sy, sx);
  // A forward value that is equal or larger suppresses, while the backward value must be strictly
  // larger to suppress. Of two equal maxima, the one further along the gradient therefore
  // survives.
  if (forward >= c) return false;
  const T backward = (T(1) - u) * (T(1) - w) * c + u * (T(1) - w) * at(0, -sx) +
                     (T(1) - u) * w * at(-sy, 0) + u * w * at(-sy, -sx);
  return !(backward > c);
}

// The norm of row i of (h, v) into `out` (resized to the column count).
template <class T>
void normRow(Vector<T>& out, const Vector<T>& h, const Vector<T>& v, int columns) {
  out.setSize(columns);
  for (int j = 0; j < columns; ++j) out[j] = std::sqrt(h[j] * h[j] + v[j] * v[j]);
}

}  // namespace

template <class T>
GradientOperator<T>::GradientOperator() = default;

template <class T>
GradientOperator<T>::~GradientOperator() = default;

template <class T>
void GradientOperator<T>::apply(PixelMatrix<T>& m) {
  // h becomes the horizontal derivative of a copy and m the vertical one. The norm is then written
  // over m, which combine allows because out may alias v.
  PixelMatrix<T> h(m);
  hGradient(h);
  vGradient(m);
  norm(m, h, m);
}

template <class T>
void GradientOperator<T>::apply(VoxelMatrix<T>& m) {
  // Both copies are taken before gradient1 overwrites m, so every derivative works from the
  // original values.
  VoxelMatrix<T> c1(m);
  VoxelMatrix<T> c2(m);
  gradient1(m);
  gradient2(c1);
  gradient3(c2);
  norm(m, c1, c2);
}

template <class T>
void GradientOperator<T>::norm(PixelMatrix<T>& m) {
  // Forwards to the virtual apply, so an override of apply also changes norm.
  apply(m);
}

template <class T>
void GradientOperator<T>::angle(PixelMatrix<T>& m) {
  PixelMatrix<T> h(m);
  hGradient(h);
  vGradient(m);
  angle(m, h, m);
}

template <class T>
void GradientOperator<T>::norm(PixelMatrix<T>& out, const PixelMatrix<T>& h,
                               const PixelMatrix<T>& v) {
  combine(
      out, h, v, [](T a, T b) { return std::sqrt(a * a + b * b); },
      "void GradientOperator<T>::norm(PixelMatrix<T>&, const PixelMatrix<T>&, const "
      "PixelMatrix<T>&)");
}

template <class T>
void GradientOperator<T>::angle(PixelMatrix<T>& out, const PixelMatrix<T>& h,
                                const PixelMatrix<T>& v) {
  combine(
      out, h, v, [](T a, T b) { return std::atan2(b, a); },
      "void GradientOperator<T>::angle(PixelMatrix<T>&, const PixelMatrix<T>&, const "
      "PixelMatrix<T>&)");
}

template <class T>
void GradientOperator<T>::norm(VoxelMatrix<T>& a, const VoxelMatrix<T>& b,
                               const VoxelMatrix<T>& c) {
  const char* const where =
      "void GradientOperator<T>::norm(VoxelMatrix<T>&, const VoxelMatrix<T>&, const "
      "VoxelMatrix<T>&)";
  requireCovers(b, a, where);
  requireCovers(c, a, where);
  // Only the held planes are visited. Rows and columns follow a's sizes, which requireCovers has
  // checked against b and c.
  const int planes = static_cast<int>(a.heldPlanes());
  for (int k = 0; k < planes; ++k) {
    for (int i = 0; i < a.getSize1(); ++i) {
      T* ar = a[k][i].data();
      const T* br = b[k][i].data();
      const T* cr = c[k][i].data();
      for (int j = 0; j < a.getSize2(); ++j)
        ar[j] = std::sqrt(ar[j] * ar[j] + br[j] * br[j] + cr[j] * cr[j]);
    }
  }
}

template <class T>
void GradientOperator<T>::nonmaxSuppressionN4(PixelMatrix<T>& m, const PixelMatrix<T>& h,
                                              const PixelMatrix<T>& v) {
  suppress(
      m, h, v,
      [](const PixelMatrix<T>& n, int i, int j, T gh, T gv) {
        const T c = n[i][j];
        // The vertical axis is chosen only when |v| is strictly larger. Ties, including a zero
        // gradient, compare along the row.
        if (std::abs(gv) > std::abs(gh)) {
          const int f = (gh >= T(0) && gv > T(0)) || (gh < T(0) && gv < T(0)) ? 1 : -1;
          // The pixel at offset f must be strictly smaller and the one at -f not larger. This
          // asymmetry lets exactly one of two equal neighbours survive.
          return n[i + f][j] < c && n[i - f][j] <= c;
        }
        // Example: for a zero or negative gh, f = -1, so n[i][j - 1] must be strictly below c and
        // n[i][j + 1] at most c.
        const int f = gh > T(0) ? 1 : -1;
        return n[i][j + f] < c && n[i][j - f] <= c;
      },
      "void GradientOperator<T>::nonmaxSuppressionN4(PixelMatrix<T>&, const PixelMatrix<T>&, "
      "const PixelMatrix<T>&)");
}

template <class T>
void GradientOperator<T>::nonmaxSuppressionN8(PixelMatrix<T>& m, const PixelMatrix<T>& h,
                                              const PixelMatrix<T>& v) {
  suppress(
      m, h, v,
      [](const PixelMatrix<T>& n, int i, int j, T gh, T gv) {
        const T c = n[i][j];
        const T ah = std::abs(gh);
        const T av = std::abs(gv);
        int di = 0;
        int dj = 0;
        // Example: gh = 1 and gv = 3 give 3 > 2, so the vertical pair is used; gh = 2 and gv = 3
        // fall through to the diagonal case.
        if (av > T(2) * ah) {
          di = 1;
        } else if (ah > T(2) * av) {
          dj = 1;
        } else {
          // For a zero gradient neither strict test above holds and sameSigns is false, so dj = -1
          // selects the anti-diagonal.
          const bool sameSigns = (gh > T(0) && gv > T(0)) || (gh < T(0) && gv < T(0));
          di = 1;
          dj = sameSigns ? 1 : -1;
        }
        // Both sides are compared with <=, so equal neighbours do not suppress the pixel.
        return n[i - di][j - dj] <= c && n[i + di][j + dj] <= c;
      },
      "void GradientOperator<T>::nonmaxSuppressionN8(PixelMatrix<T>&, const PixelMatrix<T>&, "
      "const PixelMatrix<T>&)");
}

template <class T>
void GradientOperator<T>::nonmaxSuppression(PixelMatrix<T>& m, const PixelMatrix<T>& h,
                                            const PixelMatrix<T>& v) {
  suppress(
      m, h, v,
      [](const PixelMatrix<T>& n, int i, int j, T gh, T gv) {
        // With no direction there is nothing to compare along.
        if (gh == T(0) && gv == T(0)) return true;
        const T c = n[i][j];
        // A zero component takes sign -1. The interpolation factor r is then 0, leaving only the
        // axis neighbour's value.
        const int sh = gh > T(0) ? 1 : -1;
        const int sv = gv > T(0) ? 1 : -1;
        const T ah = std::abs(gh);
        const T av = std::abs(gv);
        T forward;
        T backward;
        // Example: gh = 2 and gv = 1 give r = 0.5, so forward lies midway between n[i][j + 1] and
        // n[i + 1][j + 1].
        if (ah > av) {
          const T r = av / ah;
          forward = n[i][j + sh] + r * (n[i + sv][j + sh] - n[i][j + sh]);
          backward = n[i][j - sh] + r * (n[i - sv][j - sh] - n[i][j - sh]);
        } else if (av > ah) {
          const T r = ah / av;
          forward = n[i + sv][j] + r * (n[i + sv][j + sh] - n[i + sv][j]);
          backward = n[i - sv][j] + r * (n[i - sv][j - sh] - n[i - sv][j]);
        } else {
          // Equal magnitudes point exactly along a diagonal, so no interpolation is needed.
          forward = n[i + sv][j + sh];
          backward = n[i - sv][j - sh];
        }
        return forward <= c && backward <= c;
      },
      "void GradientOperator<T>::nonmaxSuppression(PixelMatrix<T>&, const PixelMatrix<T>&, "
      "const PixelMatrix<T>&)");
}

template <class T>
void GradientOperator<T>::fineNonmaxSuppression(PixelMatrix<T>& m, const PixelMatrix<T>& h,
                                                const PixelMatrix<T>& v) {
  suppress(
      m, h, v,
      [](const PixelMatrix<T>& n, int i, int j, T gh, T gv) {
        return keepFine(n[i][j], gh, gv, [&](int di, int dj) { return n[i + di][j + dj]; });
      },
      "void GradientOperator<T>::fineNonmaxSuppression(PixelMatrix<T>&, const PixelMatrix<T>&, "
      "const PixelMatrix<T>&)");
}

template <class T>
void GradientOperator<T>::fineNonmaxSuppression(PixelMatrix<T>& h, const PixelMatrix<T>& v) {
  // Only v is checked against h; h itself is both the input and the output.
  requireCovers(
      v, h,
      "void GradientOperator<T>::fineNonmaxSuppression(PixelMatrix<T>&, const PixelMatrix<T>&)");
  const int rows = h.getSize1();
  const int columns = h.getSize2();
  if (rows == 0) return;
  // The input rows of h and the norm rows i - 1, i and i + 1; moving down a
  // row rotates each triple by exchanging storage.
  Vector<T> input[3];
  Vector<T> norms[3];
  // With a single row there is no interior, so the row just becomes its norm.
  if (rows == 1) {
    normRow(norms[0], h[0], v[0], columns);
    h.setRow(0, norms[0]);
    return;
  }
  // Copies are needed because h's rows are overwritten by norms as the scan advances. The fine
  // rule still needs the original gradient values held in input[1].
  input[1] = h[0];
  input[2] = h[1];
  normRow(norms[1], input[1], v[0], columns);
  normRow(norms[2], input[2], v[1], columns);
  h.setRow(0, norms[1]);
  for (int i = 1; i < rows - 1; ++i) {
    // After the swaps, input and norms hold rows i - 1, i and i + 1. h[i + 1] is copied before row
    // i + 1 is overwritten, which happens only in the next iteration.
    input[0].swap(input[1]);
    input[1].swap(input[2]);
    input[2] = h[i + 1];
    norms[0].swap(norms[1]);
    norms[1].swap(norms[2]);
    normRow(norms[2], input[2], v[i + 1], columns);
    // Row i is written before it is thinned. The decisions read only norms, never h, so zeroing
    // here acts like the snapshot in suppress.
    h.setRow(i, norms[1]);
    T* out = h[i].data();
    // Columns 0 and columns - 1 keep their norms as border pixels.
    for (int j = 1; j < columns - 1; ++j) {
      const auto at = [&](int di, int dj) { return norms[1 + di][j + dj]; };
      if (!keepFine(norms[1][j], input[1][j], v[i][j], at)) out[j] = T(0);
    }
  }
  // The last row receives its norm unthinned. With two rows the loop never runs and this writes
  // row 1.
  h.setRow(rows - 1, norms[2]);
}

template <class T>
void GradientOperator<T>::hysteresisThresholding(PixelMatrix<T>& m, T low, T high) {
  const int rows = m.getSize1();
  const int columns = m.getSize2();
  if (rows < 3 || columns < 3) return;
  std::vector<std::pair<int, int>> strong;
  std::vector<std::pair<int, int>> candidates;
  for (int i = 1; i < rows - 1; ++i) {
    for (int j = 1; j < columns - 1; ++j) {
      T& x = m[i][j];
      // Values below low become 0 and values at or above high become 1 and seed the growth. The
      // rest become the marker -1. When low > high, any value at or above low is also at or above
      // high.
      if (x < low) {
        x = T(0);
      } else if (x >= high) {
        x = T(1);
        strong.emplace_back(i, j);
      } else {
        x = T(-1);
        candidates.emplace_back(i, j);
      }
    }
  }
  // Candidates exist only in the interior, so the growth never leaves it.
  while (!strong.empty()) {
    // A stack performs the depth-first growth. A marked pixel becomes 1 before it is pushed, so it
    // fails the < 0 test afterwards and each pixel is pushed at most once.
    const auto [i, j] = strong.back();
    strong.pop_back();
    // The neighbour ranges are clamped to rows 1 to rows - 2 and columns 1 to columns - 2. A
    // negative border value is therefore never taken for a marker.
    for (int a = std::max(i - 1, 1); a <= std::min(i + 1, rows - 2); ++a) {
      for (int b = std::max(j - 1, 1); b <= std::min(j + 1, columns - 2); ++b) {
        if (m[a][b] < T(0)) {
          m[a][b] = T(1);
          strong.emplace_back(a, b);
        }
      }
    }
  }
  // Markers not reached by the growth become 0.
  while (!candidates.empty()) {
    const auto [i, j] = candidates.back();
    candidates.pop_back();
    if (m[i][j] < T(0)) m[i][j] = T(0);
  }
}

// One explicit instantiation for each floating element type.
#define VELDRA_INSTANTIATE(T) template class GradientOperator<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
