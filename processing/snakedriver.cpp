// SnakeDriver<T, U>: the run, the convergence test and the adaptive rule.
#include "processing/snakedriver.h"

#include <cmath>
#include <limits>

#include "foundation/usageerror.h"

namespace {

// The number of steps per block of vertex counts, which is also the sample size in the standard
// error sqrt(var / kBlock).
constexpr int kBlock = 50;

// The convergence statistic of two blocks of vertex counts: 0 for equal
// blocks, infinite for blocks that differ by one constant.
float convergenceStatistic(const Vector<float>& previous, const Vector<float>& current) {
  const Vector<float> d = previous - current;
  const float mean = d.mean();
  const float var = d.var();
  // A zero spread would divide by zero, so identical blocks count as converged (0) and a constant
  // nonzero shift as not converged (infinity). Example: differences with mean 0.5 and var 2 give
  // 0.5 / sqrt(2 / 50) = 2.5, which is not below 1.96.
  if (var == 0.0f) return mean == 0.0f ? 0.0f : std::numeric_limits<float>::infinity();
  return std::abs(mean) / std::sqrt(var / kBlock);
}

}  // namespace

template <class T, class U>
SnakeDriver<T, U>::SnakeDriver() = default;

template <class T, class U>
SnakeDriver<T, U>::~SnakeDriver() = default;

template <class T, class U>
bool SnakeDriver<T, U>::run(Snake<T, U>& snake, int maxSteps) {
  if (snake.getImageMatrix() == nullptr)
    throwError<UsageError>("bool SnakeDriver<T, U>::run(Snake<T, U>&, int)",
                           "The snake is not prepared");
  // Adaptive changes build up in this copy. lastAlpha is the alpha of the last edge map
  // computation, taken to be the snake's alpha at the start.
  SnakeConfig working(snake.getConfig());
  float lastAlpha = working.getAlpha();
  Vector<float> current(static_cast<unsigned int>(kBlock));
  Vector<float> previous(static_cast<unsigned int>(kBlock));
  // With zeros, the first test at step 50 compares the counts against 0. A contour of steady size
  // then gives a constant nonzero difference and an infinite statistic, so it cannot converge at
  // step 50.
  previous.setZeros();
  const PixelMatrix<T>& image = *snake.getImageMatrix();
  const unsigned int steps = maxSteps >= 0
                                 ? static_cast<unsigned int>(maxSteps)
                                 : static_cast<unsigned int>(image.getSize1() + image.getSize2());
  U previousDistance = U(0);
  notifyStarted("Starting snake");
  for (unsigned int k = 1; k <= steps; ++k) {
    snake.run(1);
    notifyProgressed(k, steps);
    if (isCanceled()) return false;
    // k > 1 skips the first step, where previousDistance holds no measurement yet.
    if (k > 1 && snake.getConfig().isAdaptive() && snake.getDataDistance() > previousDistance) {
      updateConfig(working);
      if (std::abs(lastAlpha - working.getAlpha()) >= 0.1f) {
        notifyProgressed("Updating gradient image");
        snake.setConfig(working, true);
        lastAlpha = working.getAlpha();
        notifyProgressed("Gradient image updated");
      } else {
        snake.setConfig(working, false);
      }
    }
    previousDistance = snake.getDataDistance();
    // (k - 1) % kBlock fills slots 0 to 49, so the test at k % kBlock == 0 always sees a full
    // block.
    current[static_cast<int>((k - 1) % kBlock)] =
        static_cast<float>(snake.getCurve().getNumVertices());
    if (k % kBlock == 0) {
      if (1.96f > convergenceStatistic(previous, current)) {
        notifyFinished("The snake has converged");
        return true;
      }
      previous = current;
    }
  }
  notifyFinished("The snake has not converged");
  return false;
}

template <class T, class U>
void SnakeDriver<T, U>::updateConfig(SnakeConfig& config) const {
  // 0.995f is widened from float, so the factor is the float nearest 0.995 rather than the exact
  // decimal.
  const long double factor = 0.995f;
  const long double regMax = static_cast<long double>(config.getRegMax()) * factor;
  // Example: regMax 0.502 would become about 0.4995, which is not above 0.5, so neither regMax nor
  // regMin changes.
  if (regMax > 0.5L) {
    config.setRegMax(static_cast<float>(regMax));
    config.setRegMin(static_cast<float>(static_cast<long double>(config.getRegMin()) * factor));
  }
  const long double alpha = static_cast<long double>(config.getAlpha()) / factor;
  // Example: alpha 1.995 would become about 2.005, so it stays at 1.995.
  if (alpha < 2.0L) config.setAlpha(static_cast<float>(alpha));
}

template class SnakeDriver<float, float>;
template class SnakeDriver<double, double>;
