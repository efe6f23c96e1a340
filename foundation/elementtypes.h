// The element-type families of Veldra's numeric templates, and the refusal
// of a member that makes no sense for an element type.
//
// Each family is an X-macro: a template's .cpp instantiates itself with
//   #define INSTANTIATE(T) template class Vector<T>;
//   VELDRA_VECTOR_TYPES(INSTANTIATE)
// so every family is listed once, here.
#pragma once

#include <string>

#include "foundation/typeerror.h"

// The six integer types and the three floating types, in this order: the
// element types of volumes.
#define VELDRA_VOXEL_TYPES(X) \
  X(char)                     \
  X(unsigned char)            \
  X(short)                    \
  X(unsigned short)           \
  X(int)                      \
  X(unsigned int)             \
  X(float)                    \
  X(double)                   \
  X(long double)

// bool, then the volume types.
#define VELDRA_VECTOR_TYPES(X) \
  X(bool)                      \
  VELDRA_VOXEL_TYPES(X)

// The coordinate types of shapes and square matrices.
#define VELDRA_SHAPE_TYPES(X) \
  X(int)                      \
  X(float)                    \
  X(double)                   \
  X(long double)

// The types of statistics, registration and the Fourier transform.
#define VELDRA_FLOATING_TYPES(X) \
  X(float)                       \
  X(double)                      \
  X(long double)

// The C++ spelling of an element type, as error messages name it.
template <class T>
const char* elementTypeName();

#define VELDRA_DECLARE_TYPE_NAME(T)         \
  template <>                               \
  inline const char* elementTypeName<T>() { \
    return #T;                              \
  }
VELDRA_VECTOR_TYPES(VELDRA_DECLARE_TYPE_NAME)
#undef VELDRA_DECLARE_TYPE_NAME

// Throws TypeError "Method not available for type '<T>'" from `where`.
template <class T>
[[noreturn]] void refuseElementType(const std::string& where) {
  throwError<TypeError>(
      where, std::string("Method not available for type '") + elementTypeName<T>() + "'");
}
