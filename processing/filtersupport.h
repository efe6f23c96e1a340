// Small pieces shared by the neighbourhood filters: the window width in the
// element type, the refusal of a mask of other sizes, and the planes of a
// volume that hold voxels.
// Internal to processing/.
#pragma once

#include <cstdint>
#include <type_traits>

#include "foundation/sizeerror.h"
#include "image/voxelmatrix.h"

// Marks a function whose loops are worth compiling twice: for AVX2 and for
// the baseline x86-64, the one to run chosen once when the program loads.
// Both give the same bits (no fused multiply-adds: -ffp-contract=off).
// Elsewhere a plain function.
#if defined(__x86_64__) && defined(__GNUC__)
#define VELDRA_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define VELDRA_WIDE_VECTORS
#endif

namespace detail {

// 2h + 1 in T: wrapped modulo 2^32 and then to T's width for the integer
// types (a window product in T then wraps as the filters promise), exact
// for the floating types. No overflow for any int h.
template <class T>
T windowWidth(int h) {
  if constexpr (std::is_integral_v<T>) {
    return static_cast<T>(2u * static_cast<unsigned int>(h) + 1u);
  } else {
    return static_cast<T>(2 * static_cast<std::int64_t>(h) + 1);
  }
}

// A line of n elements is longer than the window 2h + 1 spans on one side of
// its centre, 2h; no overflow for any int h.
inline bool longerThanTwice(int n, int h) { return n > 2 * static_cast<std::int64_t>(h); }

inline const char* maskSizeText() { return "Mask and raster differ in size"; }

// SizeError "Mask and raster differ in size" from `where` unless the mask
// has the raster's rows and columns (three sizes and planes held).
template <class T>
void requireMaskSize(const PixelMatrix<T>& mask, const PixelMatrix<T>& m, const char* where) {
  if (mask.getSize1() != m.getSize1() || mask.getSize2() != m.getSize2())
    throwError<SizeError>(where, maskSizeText());
}

template <class T>
void requireMaskSize(const VoxelMatrix<T>& mask, const VoxelMatrix<T>& v, const char* where) {
  if (!mask.sameSizeAs(v) || mask.heldPlanes() != v.heldPlanes())
    throwError<SizeError>(where, maskSizeText());
}

// The planes of v that hold voxels (none for a volume whose header alone
// was read), as an int.
template <class T>
int planesOf(const VoxelMatrix<T>& v) {
  return static_cast<int>(v.heldPlanes());
}

}  // namespace detail
