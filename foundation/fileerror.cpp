// The common base of the errors about one file.
#include "foundation/fileerror.h"

FileError::FileError() { setWhat("Undocumented file error"); }

void FileError::setFile(const std::string& file) { file_ = file; }

const std::string& FileError::getFile() const { return file_; }
