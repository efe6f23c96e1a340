// Runs kernels with an AVX2 form on a chosen instruction set for a scope.
#pragma once

#include <string>

#include "numex/widevectors.h"

// Allows the AVX2 forms (wide) or forbids them (baseline) for its
// lifetime, then allows them again. On a processor without AVX2 both run
// the baseline.
class InstructionSet {
 public:
  explicit InstructionSet(bool wide) { WideVectors::setAllowed(wide); }
  ~InstructionSet() { WideVectors::setAllowed(true); }
  InstructionSet(const InstructionSet&) = delete;
  InstructionSet& operator=(const InstructionSet&) = delete;

  static std::string name(bool wide) { return wide ? "AVX2" : "baseline"; }
};
