// The root of Veldra's error tree: texts, call list and the printed report.
#include "foundation/exception.h"

// A new error reads "Undocumented error" until setWhat replaces the text; subclasses set their own
// default the same way.
Exception::Exception() : what_("Undocumented error") {}

Exception::~Exception() = default;

void Exception::setWhere(const std::string& where) { where_ = where; }

const std::string& Exception::getWhere() const { return where_; }

void Exception::setWhat(const std::string& what) { what_ = what; }

const std::string& Exception::getWhat() const { return what_; }

// The counter is raised before it is formatted, so the first entry is "[1]", and the newline goes
// only before the second and later ones: calls with f then g give "[1] f\n[2] g".
void Exception::addWhere(const std::string& entry) {
  ++callCount_;
  if (callCount_ > 1) callList_ += '\n';
  callList_ += '[' + std::to_string(callCount_) + "] " + entry;
}

void Exception::addCall(const std::string& entry) { addWhere(entry); }

// With an empty call list the result still ends in the newline after the where entry.
std::string Exception::callStack() const { return "[0] " + where_ + '\n' + callList_; }

std::ostream& operator<<(std::ostream& os, const Exception& e) {
  os << "Exception raised:" << std::endl;
  os << "  What: " << e.getWhat() << std::endl;
  os << "  Where: " << e.getWhere() << std::endl;
  os << "  " << e.callStack() << std::endl;
  return os;
}

void relayError(Exception& caught, const std::string& caller) {
  // The entry is added to the caught object first, so the copy thrown next carries it.
  caught.addCall(caller);
  throw Exception(caught);
}
