// Redirects a standard stream (std::cout unless another is given) into a
// string for the lifetime of the object.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

class CoutCapture {
 public:
  explicit CoutCapture(std::ostream& stream = std::cout)
      : stream_(stream), saved_(stream.rdbuf(captured_.rdbuf())) {}
  ~CoutCapture() { stream_.rdbuf(saved_); }
  CoutCapture(const CoutCapture&) = delete;
  CoutCapture& operator=(const CoutCapture&) = delete;

  std::string text() const { return captured_.str(); }

 private:
  std::ostream& stream_;
  std::ostringstream captured_;
  std::streambuf* saved_;
};
