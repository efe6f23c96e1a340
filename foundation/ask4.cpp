// Console prompts of the developer aids.
#include "foundation/ask4.h"

#include <limits>
#include <type_traits>

#include "foundation/valueerror.h"

namespace {

// Leaves the stream usable for another prompt: clear() lifts the fail or end-of-input state, and
// ignore() drops the rest of the bad line, its newline included, before ValueError is thrown.
[[noreturn]] void refuseInput(std::istream& in, const char* where) {
  in.clear();
  in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  throwError<ValueError>(where, "Invalid input");
}

template <class T>
T askFor(const std::string& prompt, std::istream& in, std::ostream& out, const char* where) {
  // The flush puts the prompt on screen before the read blocks, even when `out` is buffered and
  // not tied to `in`.
  out << "<Input> " << prompt << ": " << std::flush;
  // Extraction into an unsigned type accepts "-5" and wraps it.
  if constexpr (std::is_unsigned<T>::value)
    if ((in >> std::ws).peek() == '-') refuseInput(in, where);
  T value{};
  // Only a failed extraction is refused: "12abc" gives 12 for ask4int and leaves "abc" for the
  // next read.
  if (!(in >> value)) refuseInput(in, where);
  return value;
}

}  // namespace

std::string ask4string(const std::string& prompt, std::istream& in, std::ostream& out) {
  return askFor<std::string>(prompt, in, out, "string ask4string(const string&)");
}

int ask4int(const std::string& prompt, std::istream& in, std::ostream& out) {
  return askFor<int>(prompt, in, out, "int ask4int(const string&)");
}

unsigned int ask4uint(const std::string& prompt, std::istream& in, std::ostream& out) {
  return askFor<unsigned int>(prompt, in, out, "unsigned int ask4uint(const string&)");
}

float ask4float(const std::string& prompt, std::istream& in, std::ostream& out) {
  return askFor<float>(prompt, in, out, "float ask4float(const string&)");
}
