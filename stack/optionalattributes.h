// The optional attributes of model and item properties: the getter of a
// defined attribute and the set operations over a class's attribute list.
// Internal to stack/.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "foundation/programerror.h"

namespace detail {

// The value of a defined attribute. An undefined one throws ProgramError
// "<name>: undefined attribute" from `where`, so that no getter hands out a
// value nobody set.
template <class T>
const T& definedValue(const std::optional<T>& attribute, const char* where, const char* name) {
  if (!attribute) throwError<ProgramError>(where, std::string(name) + ": undefined attribute");
  return *attribute;
}

// The set operations take a class C and the tuple of pointers to its
// std::optional members, in the order of its attribute table. Values are
// compared with their own == (a NaN equals nothing; vectors by size and
// elements).

// Every attribute `from` defines is copied into `to`; the others stay.
template <class C, class... A>
void updateAttributes(C& to, const C& from, const std::tuple<A C::*...>& attributes) {
  std::apply([&](auto... a) { ((from.*a ? void(to.*a = from.*a) : void()), ...); }, attributes);
}

// Each attribute is defined in both or in neither, with equal values.
template <class C, class... A>
bool equalAttributes(const C& x, const C& y, const std::tuple<A C::*...>& attributes) {
  return std::apply([&](auto... a) { return ((x.*a == y.*a) && ...); }, attributes);
}

// The attributes both define with equal values.
template <class C, class... A>
C commonAttributes(const C& x, const C& y, const std::tuple<A C::*...>& attributes) {
  C result;
  std::apply([&](auto... a) { ((x.*a && x.*a == y.*a ? void(result.*a = x.*a) : void()), ...); },
             attributes);
  return result;
}

// The attributes x defines and y leaves undefined or defines otherwise,
// with x's values.
template <class C, class... A>
C changedAttributes(const C& x, const C& y, const std::tuple<A C::*...>& attributes) {
  C result;
  std::apply([&](auto... a) { ((x.*a && x.*a != y.*a ? void(result.*a = x.*a) : void()), ...); },
             attributes);
  return result;
}

// x, with every attribute it leaves undefined taken from y.
template <class C, class... A>
C completedAttributes(const C& x, const C& y, const std::tuple<A C::*...>& attributes) {
  C result(x);
  std::apply([&](auto... a) { ((result.*a ? void() : void(result.*a = y.*a)), ...); }, attributes);
  return result;
}

// The enumeration value whose text equals `text` exactly, or `unknown`.
template <class E, std::size_t N>
E enumerationOf(const std::string& text, const char* const (&texts)[N], E unknown) {
  for (std::size_t k = 0; k < N; ++k)
    if (text == texts[k]) return static_cast<E>(k);
  return unknown;
}

// The text of an enumeration value, "Unknown" outside the table.
template <class E, std::size_t N>
std::string textOf(E value, const char* const (&texts)[N]) {
  const auto k = static_cast<long long>(value);
  return k >= 0 && k < static_cast<long long>(N) ? texts[k] : "Unknown";
}

}  // namespace detail
