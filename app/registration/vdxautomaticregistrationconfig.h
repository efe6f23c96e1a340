// VDXAutomaticRegistrationConfig: what one run of the automatic
// registration covers.
#pragma once

// The current section alone (the default) or every section of the stack.
class VDXAutomaticRegistrationConfig {
 public:
  void setRegisterAllSlices(bool on) { registerAllSlices_ = on; }
  bool registerAllSlices() const { return registerAllSlices_; }

 private:
  bool registerAllSlices_ = false;
};
