// Expectations on the errors of the Exception tree.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "foundation/exception.h"

// Runs f and expects an error of exactly class E (not a subclass, not a
// relayed plain Exception) with the given where and what texts.
template <class E, class F>
void expectError(F f, const std::string& where, const std::string& what) {
  try {
    f();
    ADD_FAILURE() << "no error; expected " << where << " / " << what;
  } catch (const E& e) {
    EXPECT_EQ(typeid(e), typeid(E)) << what;
    EXPECT_EQ(e.getWhere(), where);
    EXPECT_EQ(e.getWhat(), what);
  } catch (const Exception& e) {
    ADD_FAILURE() << "wrong error class; what: " << e.getWhat();
  }
}

// The same for a check of the class and the what text only.
template <class E, class F>
void expectErrorWhat(F f, const std::string& what) {
  try {
    f();
    ADD_FAILURE() << "no error; expected " << what;
  } catch (const E& e) {
    EXPECT_EQ(typeid(e), typeid(E)) << what;
    EXPECT_EQ(e.getWhat(), what);
  } catch (const Exception& e) {
    ADD_FAILURE() << "wrong error class; what: " << e.getWhat();
  }
}
