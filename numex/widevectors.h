// WideVectors: whether the kernels that have an AVX2 form run it.
#pragma once

// The LU elimination and the unit solves of the spline fits exist twice: for
// baseline x86-64 (16-byte SSE registers) and for AVX2 (32-byte registers),
// the one to run chosen at run time. Both keep every element's operations
// and their order, and neither fuses a multiply with an add, so they give
// the same bits; the choice changes the speed only. One process-wide
// setting, safe to read and change from any thread.
class WideVectors {
 public:
  // True when the processor has AVX2 and the wide forms are allowed.
  static bool enabled();
  // Allows (the default) or forbids the wide forms, e.g. to compare both.
  static void setAllowed(bool allowed);
};

// Marks the AVX2 form of a kernel: the function and everything it calls,
// inlined into it, compiled for AVX2 (without FMA, so no contraction).
// Call it only when WideVectors::enabled(). VELDRA_HAS_AVX2_FORM is 0 where
// no such form is built.
#if defined(__x86_64__) && defined(__GNUC__)
#define VELDRA_HAS_AVX2_FORM 1
#define VELDRA_AVX2_FORM __attribute__((target("avx2"), flatten))
#else
#define VELDRA_HAS_AVX2_FORM 0
#define VELDRA_AVX2_FORM
#endif
