// Expectations on the errors of the Exception tree: one call, or a table of
// calls that must each fail.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/exception.h"
#include "foundation/fileerror.h"

// One call that must fail with an error of exactly class `type` (not a
// subclass, not a relayed plain Exception) and these texts. An unset where
// or file is not checked; a set file also requires a FileError.
struct ErrorCase {
  std::string label;
  std::function<void()> call;
  const std::type_info& type;
  std::optional<std::string> where;
  std::string what;
  std::optional<std::string> file = std::nullopt;
};

inline void expectErrorCase(const ErrorCase& c) {
  SCOPED_TRACE(c.label);
  try {
    c.call();
    ADD_FAILURE() << "no error; expected " << c.what;
  } catch (const Exception& e) {
    EXPECT_EQ(typeid(e), c.type) << "what: " << e.getWhat();
    if (c.where) {
      EXPECT_EQ(e.getWhere(), *c.where);
    }
    EXPECT_EQ(e.getWhat(), c.what);
    if (c.file) {
      const auto* fileError = dynamic_cast<const FileError*>(&e);
      if (fileError == nullptr) {
        ADD_FAILURE() << "not a FileError, so it names no file";
      } else {
        EXPECT_EQ(fileError->getFile(), *c.file);
      }
    }
  } catch (const std::exception& e) {
    ADD_FAILURE() << "std::exception instead of an Exception: " << e.what();
  }
}

// Every case of the table; `unchanged`, when given, runs after each case to
// check that the failed call left its object as it was.
inline void expectErrors(const std::vector<ErrorCase>& cases,
                         const std::function<void()>& unchanged = {}) {
  for (const ErrorCase& c : cases) {
    expectErrorCase(c);
    if (unchanged) {
      SCOPED_TRACE(c.label);
      unchanged();
    }
  }
}

// The one-call forms.
template <class E, class F>
void expectError(F f, const std::string& where, const std::string& what) {
  expectErrorCase({"", f, typeid(E), where, what});
}

template <class E, class F>
void expectErrorWhat(F f, const std::string& what) {
  expectErrorCase({"", f, typeid(E), std::nullopt, what});
}

// A FileError subclass E naming `file`; an empty where is not checked.
template <class E, class F>
void expectFileError(F f, const std::string& where, const std::string& what,
                     const std::string& file) {
  expectErrorCase({"", f, typeid(E),
                   where.empty() ? std::nullopt : std::optional<std::string>(where), what, file});
}
