// VDXSnakeConfig: the active-contour settings as the snake tool keeps them:
// the seven settings of SnakeConfig and the tool's two run options.
#pragma once

#include "stack/snakeconfig.h"

// The two options choose what one run of the snake tool covers: the
// section of the selected contour only, or a range of sections around it
// (run over stack); over a range, propagation seeds each section with the
// result of the section before it (moving away from the start section)
// instead of the selected contour. A model keeps only the SnakeConfig part,
// so settings converted from a model start with both options off. Copies
// copy all nine fields.
class VDXSnakeConfig : public SnakeConfig {
 public:
  // The SnakeConfig defaults, both options off.
  VDXSnakeConfig();
  // The seven settings of c, both options off.
  explicit VDXSnakeConfig(const SnakeConfig& c);

  void setRunOverStack(bool on) { runOverStack_ = on; }
  bool getRunOverStack() const { return runOverStack_; }
  void setPropagationEnabled(bool on) { propagation_ = on; }
  bool isPropagationEnabled() const { return propagation_; }

 private:
  bool runOverStack_ = false;
  bool propagation_ = false;
};
