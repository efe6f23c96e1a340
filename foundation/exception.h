// The root of Veldra's error tree.
//
// Every failure of the core is thrown as an object of this tree, by value.
// An error carries where it was raised (the signature text of the raising
// function), what went wrong, and a numbered call list to which every
// function that relays the error adds its own signature text.
//
// Exception deliberately has no std::exception base: handlers catch
// Exception& (or a subclass) explicitly.
#pragma once

#include <ostream>
#include <string>

class Exception {
 public:
  Exception();
  Exception(const Exception&) = default;
  Exception& operator=(const Exception&) = default;
  virtual ~Exception();

  void setWhere(const std::string& where);
  const std::string& getWhere() const;
  void setWhat(const std::string& what);
  const std::string& getWhat() const;

  // Appends the numbered entry "[n] entry" to the call list, n counting
  // from 1 across both names; the entries are separated by single newlines.
  void addWhere(const std::string& entry);
  void addCall(const std::string& entry);

  // "[0] " + where + "\n" + the call list: entry 0 is the raising function.
  std::string callStack() const;

 private:
  std::string where_;
  std::string what_;
  std::string callList_;
  int callCount_ = 0;
};

// Writes the four-line report "Exception raised:", "  What: ...",
// "  Where: ..." and "  " followed by the call stack, each line flushed.
std::ostream& operator<<(std::ostream& os, const Exception& e);

// Builds an error of class E with the given where and what texts and throws it.
template <class E>
[[noreturn]] void throwError(const std::string& where, const std::string& what) {
  E error;
  error.setWhere(where);
  error.setWhat(what);
  throw error;
}

// Passes a caught error on: adds the caller's signature text to its call
// list and rethrows it as a plain Exception, so the subclass (and a file
// error's file name) does not survive the relay.
[[noreturn]] void relayError(Exception& caught, const std::string& caller);
