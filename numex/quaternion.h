// The quaternion record from which a square matrix builds a rotation.
#pragma once

// q0 is the scalar part, q1, q2 and q3 the vector part. A plain record for
// int, float, double and long double; it does no arithmetic of its own.
template <class T>
struct Quaternion {
  T q0;
  T q1;
  T q2;
  T q3;
};
