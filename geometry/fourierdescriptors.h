// FourierDescriptors<T>: smoothing of a planar contour by low-pass
// filtering of its Fourier descriptors.
#pragma once

#include "geometry/curve.h"
#include "numex/numexvector.h"

// The vertices, read in order as the complex signal x + iy (coordinates 0
// and 1; further coordinates are neither read nor changed), are transformed
// by a single-precision discrete Fourier transform; all but the lowest
// frequencies are set to zero and the inverse transform gives the new
// positions. The open flag is not consulted: an open curve is filtered as
// if closed, and keeps its flag. Every vertex must hold two coordinates,
// else SizeError "Curve vertices need two coordinates" before anything
// changes.
//
// A descriptor set is a pair (re, im) of N single-precision values for a
// curve of N vertices: index k is frequency k, N - k frequency -k, index 0
// the centroid. "n descriptors" keep the centroid and the frequencies -n ..
// n. The fidelity of n descriptors is the share of the magnitude sum
// A_1 + ... + A_(N-1) (A_k = |c_k|, the centroid left out) that those
// frequencies carry, in [0, 1]: 1 when nothing is cut (2n + 1 >= N) or all
// vertices coincide, 0 for n <= 0 otherwise. A curve of fewer than two
// vertices has no magnitudes to share: the fidelity members and both
// filters throw SizeError "This vector is empty." (the filters before
// anything is written).
//
// Stateless; each filter costs one forward and one inverse transform of
// length N (any N) and N square roots. Exists for int, float, double and
// long double: the coordinates of int curves come back rounded to the
// nearest integer (halves away from zero), saturated to the int range (a
// position computed in float beyond it, NaN giving 0).
template <class T>
class FourierDescriptors {
 public:
  // re and im (resized to the vertex count N) receive the descriptors
  // c_k = (1/N) sum_j (x_j + i y_j) exp(-2 pi i j k / N). A shallow vector of
  // another size throws the UsageError of Vector<T>::setSize.
  static void computeForward(const Curve<T>& curve, Vector<float>& re, Vector<float>& im);
  // The inverse transform of the pair, in place (re and im then hold the
  // positions), written into coordinates 0 and 1 of the vertices. A curve
  // of another vertex count than the pair is first replaced by a new closed
  // 2-D curve of N vertices. Parts of different sizes throw the transform's
  // SizeError.
  static void computeBackward(Vector<float>& re, Vector<float>& im, Curve<T>& curve);
  // Zeroes every frequency above n in both directions, n taken within
  // 0 .. N/2. Parts of different sizes throw SizeError "Real and imaginary
  // parts have different sizes".
  static void cut(Vector<float>& re, Vector<float>& im, int n);
  // The fidelity that n descriptors retain (see above).
  static float fidelityFromNumDescriptors(const Vector<float>& re, const Vector<float>& im, int n);
  // The fewest descriptors whose fidelity reaches `fidelity` (taken within
  // 0 .. 1): 0 for a fidelity of 0 or coinciding vertices, at most
  // (N + 1) / 2.
  static int numDescriptorsFromFidelity(const Vector<float>& re, const Vector<float>& im,
                                        float fidelity);
  // Smooths the curve with n descriptors (within 0 .. N/2); returns their
  // fidelity, measured before the cut. The curve keeps its count, order and
  // flag.
  static float filter(Curve<T>& curve, int n);
  // Smooths the curve with the fewest descriptors that reach the fidelity;
  // returns their number.
  static int filter(Curve<T>& curve, float fidelity);

 private:
  template <class Count>
  static void smooth(Curve<T>& curve, Count count);
};
