// Expectations on the errors of the Exception tree.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "foundation/exception.h"

// Runs f and expects an error of exactly class E (not a subclass, not a
// relayed plain Exception) with the given what text and, when `where` is
// given, that where text.
template <class E, class F>
void expectErrorTexts(F f, const std::string* where, const std::string& what) {
  try {
    f();
    ADD_FAILURE() << "no error; expected " << what;
  } catch (const Exception& e) {
    EXPECT_EQ(typeid(e), typeid(E)) << "what: " << e.getWhat();
    if (where != nullptr) {
      EXPECT_EQ(e.getWhere(), *where);
    }
    EXPECT_EQ(e.getWhat(), what);
  }
}

template <class E, class F>
void expectError(F f, const std::string& where, const std::string& what) {
  expectErrorTexts<E>(f, &where, what);
}

// The same for a check of the class and the what text only.
template <class E, class F>
void expectErrorWhat(F f, const std::string& what) {
  expectErrorTexts<E>(f, nullptr, what);
}
