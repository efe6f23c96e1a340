// Where texts that spell out an element type, for the members that an
// element type cannot support.
// Internal to numex/.
#pragma once

#include <string>

#include "foundation/elementtypes.h"

namespace detail {

// The signature text `pattern` with every '@' replaced by the name of T:
// "@ Matrix<@>::mean2() const" gives "int Matrix<int>::mean2() const".
template <class T>
std::string typedSignature(const char* pattern) {
  std::string text;
  for (const char* c = pattern; *c != '\0'; ++c) {
    if (*c == '@') {
      text += elementTypeName<T>();
    } else {
      text += *c;
    }
  }
  return text;
}

// Throws TypeError "Method not available for type '<T>'" with the where
// text typedSignature<T>(pattern).
template <class T>
[[noreturn]] void refuseMember(const char* pattern) {
  refuseElementType<T>(typedSignature<T>(pattern));
}

}  // namespace detail
