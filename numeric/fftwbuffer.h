// FftwBuffer<T>: an aligned work array of complex values on which FFTW runs
// in-place transforms, through plans shared process-wide.
#pragma once

// Holds the complex values of one transform of n elements (1-D) or rows x
// columns elements (2-D, row after row), interleaved as FFTW lays them out:
// element k has its real part at data()[2k] and its imaginary part at
// data()[2k + 1]. The array comes from FFTW's allocator of the precision of
// T (float, double or long double) and starts uninitialised.
//
// transform() takes its plan from a process-wide cache keyed by the shape,
// the sign and the precision (FFTW_ESTIMATE plans, as a fresh plan per call
// would be, so the output is the same). FFTW's planner is not thread-safe:
// plan creation and destruction run under one process-wide mutex, while
// execution runs outside it, so buffers may transform on several threads at
// once. The cache keeps the most recently used plans and releases the others.
template <class T>
class FftwBuffer {
 public:
  // Room for n complex values, 1-D. n must be at least 1.
  explicit FftwBuffer(int n);
  // Room for rows x columns complex values, 2-D. Both must be at least 1.
  FftwBuffer(int rows, int columns);
  FftwBuffer(const FftwBuffer&) = delete;
  FftwBuffer& operator=(const FftwBuffer&) = delete;
  ~FftwBuffer();

  T* data() { return data_; }

  // Replaces the values by their unscaled discrete Fourier transform with
  // exponent sign `sign` (-1 forward, +1 backward): X[j] = Σ x[k]
  // e^(sign 2πi jk / n), along both dimensions in 2-D. A plan that FFTW
  // cannot make raises ProgramError "FFT planning failed". O(n log n) for
  // every n, plus one planning step when the cache holds no plan of the
  // shape and sign.
  void transform(int sign);

 private:
  FftwBuffer(int rank, int rows, int columns);

  int rank_;
  int rows_;
  int columns_;
  T* data_;
};
