// The common base of the errors about one file: it adds the file's name.
#pragma once

#include "foundation/exception.h"

class FileError : public Exception {
 public:
  FileError();

  void setFile(const std::string& file);
  const std::string& getFile() const;

 private:
  std::string file_;
};

// Builds a file error of class E naming the file and throws it.
template <class E>
[[noreturn]] void throwFileError(const std::string& where, const std::string& what,
                                 const std::string& file) {
  E error;
  error.setWhere(where);
  error.setWhat(what);
  error.setFile(file);
  throw error;
}
