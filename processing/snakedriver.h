// SnakeDriver<T, U>: runs an active contour until it stops changing, with
// progress, cancellation and the adaptive settings.
#pragma once

#include "foundation/progresssubject.h"
#include "processing/snake.h"

// run steps a prepared snake (init done) one step at a time, at most
// maxSteps times (a negative maxSteps: the image's rows plus columns), and
// stops earlier when the contour has converged: the vertex counts of the
// steps are kept in blocks of 50, and after each full block the mean of the
// differences to the previous block (zeros before the first comparison) is
// tested against their spread, t = |mean| / sqrt(var / 50) (var the mean
// squared deviation); t below 1.96 is convergence. Equal blocks (all
// differences 0) have converged; differences all equal and not 0 have not.
//
// Notices: started "Starting snake", step k of N after each step, then
// finished "The snake has converged" or "The snake has not converged". The
// cancel flag is polled after every step: a canceled run returns false at
// once without a further notice (the flag stays set until reset()).
//
// In adaptive mode (the snake's settings ask for it), after a step that
// raised the data distance, the driver lowers the regularisation and raises
// alpha by half a percent (updateConfig) and hands the settings to the
// snake, recomputing the edge map once alpha has moved by 0.1 since its last
// computation (with the progress texts "Updating gradient image" and
// "Gradient image updated"). An error from the snake passes on without a
// finish notice. Exists for <float, float> and <double, double>.
template <class T, class U>
class SnakeDriver : public ProgressSubject {
 public:
  SnakeDriver();
  ~SnakeDriver() override;

  // True when the contour converged. UsageError "The snake is not prepared"
  // for a snake without an image.
  bool run(Snake<T, U>& snake, int maxSteps);
  // regMax := regMax x 0.995 and regMin := regMin x 0.995 unless regMax
  // would drop to 0.5 or below; alpha := alpha / 0.995 unless it would reach
  // 2 or more; formed in long double, stored as float.
  void updateConfig(SnakeConfig& config) const;
};
