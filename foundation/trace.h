// An indented call trace on standard output, and the warning for calls of
// superseded operations.
#pragma once

#include <string>

// Process-wide trace state: the nesting depth and how often each function
// name was entered. Every line starts with "|   " once per depth level.
// Single-threaded.
class Trace {
 public:
  // Writes "ENTER> <name> [<count>]", count being how often `name` has now
  // been entered, and nests the following lines one level deeper.
  static void enterFunction(const std::string& name);
  // Un-nests one level and writes "LEAVE> <name>" at the level of its enter line.
  static void leaveFunction(const std::string& name);
  // Writes "PRINT> <text>".
  static void print(const std::string& text);
  // Writes "EVAL> <expression> = " without a line end: the caller writes
  // the value and ends the line.
  static void eval(const std::string& expression);
};

// Warns that `call` is superseded: "*** WARNING: Obsolete call to <call>"
// at the trace indent, then "***   Replace by call to: <replacement>".
void OBSOLETE(const std::string& call, const std::string& replacement);
