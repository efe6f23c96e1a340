// An indented call trace on standard output.
#include "foundation/trace.h"

#include <iostream>
#include <map>

namespace {

int depth = 0;
// operator[] creates the count at 0 on a name's first entry, so the first call of a name reports
// [1]. The counts are never reset.
std::map<std::string, int> countMap;

void writeIndent() {
  for (int level = 0; level < depth; ++level) std::cout << "|   ";
}

}  // namespace

void Trace::enterFunction(const std::string& name) {
  writeIndent();
  const int count = ++countMap[name];
  std::cout << "ENTER> " << name << " [" << count << "]" << std::endl;
  // The depth grows after the enter line is written, and leaveFunction lowers it before its line,
  // so both lines of one call share an indent.
  ++depth;
}

void Trace::leaveFunction(const std::string& name) {
  --depth;
  writeIndent();
  std::cout << "LEAVE> " << name << std::endl;
}

void Trace::print(const std::string& text) {
  writeIndent();
  std::cout << "PRINT> " << text << std::endl;
}

void Trace::eval(const std::string& expression) {
  writeIndent();
  // There is no line end or flush here, so the value the caller writes completes this line.
  std::cout << "EVAL> " << expression << " = ";
}

void OBSOLETE(const std::string& call, const std::string& replacement) {
  writeIndent();
  std::cout << "*** WARNING: Obsolete call to " << call << std::endl;
  std::cout << "***   Replace by call to: " << replacement << std::endl;
}
