// The active contour and its driver: convergence onto a bright disc, the
// force rules, the smoothing step, resampling and collapse, the edge map's
// recomputation, the run's notices, convergence test, cancellation and the
// adaptive rule.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/progressmonitor.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "processing/derichegradient.h"
#include "processing/snakedriver.h"
#include "support/expecterror.h"

namespace {

// A closed polygon of n vertices on a circle of radius r about (cx, cy).
template <class U>
Curve<U> circle(U cx, U cy, U r, int n) {
  Curve<U> c(2, n, 0, 0, false);
  for (int i = 0; i < n; ++i) {
    c[i][0] = cx + r * static_cast<U>(std::cos(2 * M_PI * i / n));
    c[i][1] = cy + r * static_cast<U>(std::sin(2 * M_PI * i / n));
  }
  return c;
}

// A bright disc of radius r about (cx, cy) (x along the columns) on a dark
// background.
template <class T>
PixelMatrix<T> disc(int rows, int columns, double cx, double cy, double r) {
  PixelMatrix<T> m(rows, columns);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) m(i, j) = std::hypot(j - cx, i - cy) <= r ? T(200) : T(40);
  return m;
}

// The closed rectangle with corners (x0, y0) and (x1, y1), counter-clockwise.
template <class U>
Curve<U> rectangle(U x0, U y0, U x1, U y1) {
  Curve<U> c(2, 4, 0, 0, false);
  c[0] = Vector<U>{x0, y0};
  c[1] = Vector<U>{x1, y0};
  c[2] = Vector<U>{x1, y1};
  c[3] = Vector<U>{x0, y1};
  return c;
}

template <class T>
PixelMatrix<T> black(int rows, int columns) {
  PixelMatrix<T> m(rows, columns);
  m.setZeros();
  return m;
}

// A snake on `image` (kept alive by the caller) with `config`, started on
// `curve` and initialised.
template <class T>
std::unique_ptr<Snake<T, T>> preparedSnake(const PixelMatrix<T>& image, const SnakeConfig& config,
                                           const Curve<T>& curve) {
  auto snake = std::make_unique<Snake<T, T>>();
  snake->setPixelMatrix(image);
  snake->setConfig(config, true);
  snake->setCurve(curve);
  snake->init();
  return snake;
}

// Records the texts of the notices.
class TextMonitor : public ProgressMonitor {
 public:
  void subjectStarted(const std::string& m) override { events.push_back("started " + m); }
  void subjectFinished(const std::string& m) override { events.push_back("finished " + m); }
  void subjectProgressed(const std::string& m) override { events.push_back(m); }
  void subjectProgressed(unsigned int step, unsigned int total) override {
    last = std::to_string(step) + "/" + std::to_string(total);
    ++steps;
    if (steps == cancelAt) currentSubject()->cancel();
  }
  std::vector<std::string> events;
  std::string last;
  unsigned int steps = 0;
  unsigned int cancelAt = 0;
};

template <class T>
class SnakeTyped : public ::testing::Test {};
using SnakeTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(SnakeTyped, SnakeTypes);

TYPED_TEST(SnakeTyped, ConvergesOntoTheEdgeOfABrightDisc) {
  using T = TypeParam;
  const PixelMatrix<T> image = disc<T>(90, 100, 52.3, 44.6, 18.0);
  SnakeConfig config;
  config.setGradThreshold(7.0f);
  config.setDistance(50);
  config.setRegMax(2.5f);
  const auto snake = preparedSnake(image, config, circle<T>(T(52.3), T(44.6), T(30), 60));
  SnakeDriver<T, T> driver;
  TextMonitor monitor;
  driver.addMonitor(monitor);
  EXPECT_TRUE(driver.run(*snake, 5000));
  EXPECT_EQ(monitor.events.front(), "started Starting snake");
  EXPECT_EQ(monitor.events.back(), "finished The snake has converged");
  // The smoothing holds the contour slightly inside the edge.
  const Curve<T>& c = snake->getCurve();
  ASSERT_GT(c.getNumVertices(), 3);
  double worst = 0;
  double mean = 0;
  for (int i = 0; i < c.getNumVertices(); ++i) {
    const double off = std::abs(std::hypot(c[i][0] - 52.3, c[i][1] - 44.6) - 18.0);
    worst = std::max(worst, off);
    mean += off / c.getNumVertices();
  }
  EXPECT_LT(mean, 1.0);
  EXPECT_LT(worst, 2.0);
}

// The edge map is the fine suppression of the Deriche derivatives at the
// settings' alpha; setConfig recomputes it only for a new alpha when asked.
TEST(Snake, EdgeMapAndItsRecomputation) {
  const PixelMatrix<float> image = disc<float>(30, 40, 20, 15, 8);
  Snake<float, float> snake;
  snake.setPixelMatrix(image);
  snake.setCurve(circle<float>(20, 15, 10, 20));
  snake.init();
  PixelMatrix<float> h = image, v = image;
  DericheGradient<float>(1.0f).hGradient(h);
  DericheGradient<float>(1.0f).vGradient(v);
  GradientOperator<float>::fineNonmaxSuppression(h, v);
  EXPECT_EQ(snake.getGradNorm(), h);

  SnakeConfig sharper;
  sharper.setAlpha(2.0f);
  snake.setConfig(sharper, false);
  EXPECT_EQ(snake.getGradNorm(), h) << "a new alpha without the flag";
  snake.setConfig(sharper, true);
  EXPECT_EQ(snake.getGradNorm(), h) << "the same alpha with the flag";
  SnakeConfig softer;
  softer.setAlpha(0.5f);
  snake.setConfig(softer, true);
  EXPECT_NE(snake.getGradNorm(), h);
}

// A bright vertical band on a dark image: the edge map has one ridge column
// at each side of the band; the forces of positions on row 10 with normal
// (1, 0) follow the nearer ridge.
TEST(Snake, ForcesPointToTheNearerEdge) {
  PixelMatrix<double> image(21, 40);
  for (int i = 0; i < 21; ++i)
    for (int j = 0; j < 40; ++j) image(i, j) = j >= 15 && j <= 25 ? 100.0 : 0.0;
  SnakeConfig config;
  config.setGradThreshold(5.0f);
  const auto prepared = [&](int distance) {
    config.setDistance(distance);
    return preparedSnake(image, config, circle<double>(20, 10, 3, 12));
  };
  const auto probe = prepared(100);
  const PixelMatrix<double>& map = probe->getGradNorm();
  std::vector<int> ridges;
  for (int j = 0; j < 40; ++j)
    if (map(10, j) >= 5.0) ridges.push_back(j);
  ASSERT_EQ(ridges.size(), 2u);
  const int left = ridges[0];
  const int right = ridges[1];
  ASSERT_GE(right - left, 8);
  ASSERT_EQ((left + right) % 2, 0) << "a pixel halfway between the ridges";

  struct Case {
    const char* label;
    int distance;
    double x;
    double force;
    double added;
  };
  const Case cases[] = {
      {"on an edge pixel", 100, left + 0.5, 0.0, 0.0},
      {"the left edge nearer", 100, left + 2.5, -0.5, 2.0},
      {"the right edge nearer", 100, right - 1.5, 0.5, 2.0},
      {"both at the same count", 100, (left + right) / 2 + 0.5, 0.0, (right - left) / 2.0},
      {"neither within the distance", 2, left + 4.5, 0.0, 2.0},
      {"distance 0", 0, left + 2.5, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto snake = prepared(c.distance);
    const Vector<double> force =
        snake->computeForce(Vector<double>{c.x, 10.2}, Vector<double>{1, 0});
    EXPECT_EQ(force[0], c.force);
    EXPECT_EQ(force[1], 0.0);
    EXPECT_EQ(snake->getDataDistance(), c.added);
  }

  // On a flat image both searches leave the image: no force, the whole
  // distance counted.
  const PixelMatrix<double> flat = black<double>(21, 40);
  const auto snake = preparedSnake(flat, SnakeConfig(), circle<double>(20, 10, 3, 12));
  const Vector<double> none = snake->computeForce(Vector<double>{20.5, 10.5}, Vector<double>{1, 0});
  EXPECT_EQ(none[0], 0.0);
  EXPECT_EQ(snake->getDataDistance(), 100.0);
  // Positions that are not numbers or lie far away are outside.
  EXPECT_EQ(snake->computeForce(Vector<double>{std::nan(""), 1e300}, Vector<double>{1, 0})[0], 0.0);
}

// An image without a row or a column has no position inside: positions
// between -1 and 0, whose truncation reads row or column 0, are outside
// there too, so searches and steps read nothing and push nothing.
TEST(Snake, AnImageWithoutARowOrAColumnHasNoInside) {
  const struct {
    const char* label;
    int rows, columns;
  } cases[] = {{"no pixel", 0, 0}, {"no column", 5, 0}, {"no row", 0, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const PixelMatrix<float> image(c.rows, c.columns);
    SnakeConfig config;
    config.setDistance(7);
    const auto snake = preparedSnake(image, config, rectangle<float>(-0.5f, -0.5f, 4.5f, 4.5f));
    const Vector<float> force =
        snake->computeForce(Vector<float>{-0.5f, -0.5f}, Vector<float>{1, 0});
    EXPECT_EQ(force[0], 0.0f);
    EXPECT_EQ(force[1], 0.0f);
    EXPECT_EQ(snake->getDataDistance(), 7.0f) << "the whole distance, as outside";
    snake->runStep();
    EXPECT_EQ(snake->getDataDistance(), 7.0f);
  }
}

// Without edges in reach and with smoothing, the contour only shrinks,
// step after step, until it collapses.
TEST(Snake, WithoutEdgesTheContourShrinksUntilItCollapses) {
  const PixelMatrix<float> image = black<float>(40, 40);
  SnakeConfig config;
  config.setDistance(0);
  config.setRegMax(1.0f);
  const auto owner = preparedSnake(image, config, circle<float>(20, 20, 6, 40));
  Snake<float, float>& snake = *owner;
  float length = snake.getCurve().length();
  int steps = 0;
  try {
    for (; steps < 1000; ++steps) {
      snake.runStep();
      EXPECT_LT(snake.getCurve().length(), length + 1.0f);
      length = snake.getCurve().length();
    }
    ADD_FAILURE() << "no collapse";
  } catch (const SizeError& e) {
    EXPECT_EQ(e.getWhere(), "void Snake::resampleCurve()");
    EXPECT_EQ(e.getWhat(), "The snake has collapsed.");
  }
  EXPECT_GT(steps, 3);
}

// One implicit diffusion step: (I + r L) z = c + f keeps the centroid and
// solves the system.
TEST(Snake, NewPositionsSolveTheSmoothingSystem) {
  const PixelMatrix<double> image = black<double>(50, 50);
  SnakeConfig config;
  config.setDistance(0);
  config.setRegMax(1.5f);
  const auto owner = preparedSnake(image, config, rectangle<double>(10, 10, 30, 34));
  Snake<double, double>& snake = *owner;
  const Curve<double> before(snake.getCurve());
  const int n = before.getNumVertices();
  EXPECT_EQ(n, 88) << "one vertex per pixel of perimeter";
  std::vector<std::array<double, 2>> c(n);
  for (int i = 0; i < n; ++i) c[i] = {before[i][0], before[i][1]};
  snake.computeForces();
  snake.computeRegularizations();
  snake.computeNewPositions();
  const Curve<double>& z = snake.getCurve();
  const double r = 1.5;
  for (int a = 0; a < 2; ++a) {
    double sumBefore = 0, sumAfter = 0;
    for (int i = 0; i < n; ++i) {
      const double lhs = (1 + 2 * r) * z[i][a] - r * z[(i + n - 1) % n][a] - r * z[(i + 1) % n][a];
      EXPECT_NEAR(lhs, c[i][a], 1e-9) << i;
      sumBefore += c[i][a];
      sumAfter += z[i][a];
    }
    EXPECT_NEAR(sumAfter, sumBefore, 1e-8);
  }
}

TEST(Snake, ResamplingCollapseAndRefusals) {
  const PixelMatrix<float> image = black<float>(20, 20);
  Snake<float, float> snake;
  // A triangle of perimeter 10.9 (3 + 4 + 3.9, nearly flat on one side).
  Curve<float> triangle(2, 3, 0, 0, false);
  triangle[0] = Vector<float>{5, 5};
  triangle[1] = Vector<float>{8, 5};
  triangle[2] = Vector<float>{8, 9};
  snake.setCurve(triangle);
  expectError<UsageError>([&] { snake.init(); }, "void Snake::init()", "The snake is not prepared");
  snake.setPixelMatrix(image);
  expectError<UsageError>([&] { snake.runStep(); }, "void Snake::runStep()",
                          "The snake is not prepared");
  snake.init();
  EXPECT_EQ(snake.getCurve().getNumVertices(), 12) << "perimeter 12";

  Curve<float> small = circle<float>(5, 5, 0.4f, 12);  // perimeter 2.5
  snake.setCurve(small);
  expectError<UsageError>([&] { snake.runStep(); }, "void Snake::runStep()",
                          "The snake is not prepared");
  expectError<SizeError>([&] { snake.init(); }, "void Snake::resampleCurve()",
                         "The snake has collapsed.");
  EXPECT_EQ(snake.getCurve().getNumVertices(), 12) << "left as it was";

  Curve<float> tenPointNine(2, 4, 0, 0, false);
  tenPointNine[0] = Vector<float>{2, 2};
  tenPointNine[1] = Vector<float>{5, 2};
  tenPointNine[2] = Vector<float>{5, 4.45f};
  tenPointNine[3] = Vector<float>{2, 4.45f};
  snake.setCurve(tenPointNine);
  snake.init();
  EXPECT_EQ(snake.getCurve().getNumVertices(), 10);

  Curve<float> broken = circle<float>(10, 10, 4, 12);
  broken[3][1] = std::numeric_limits<float>::quiet_NaN();
  snake.setCurve(broken);
  expectError<SizeError>([&] { snake.init(); }, "void Snake::resampleCurve()",
                         "The snake length is not a finite number.");

  // The snake's contour is its own.
  Curve<float> mine = circle<float>(10, 10, 5, 40);
  snake.setCurve(mine);
  snake.init();
  snake.runStep();
  EXPECT_EQ(mine[0][0], 15.0f);
}

TEST(SnakeDriver, NoticesStepsAndTheStepLimit) {
  const PixelMatrix<float> image = black<float>(200, 300);
  const auto owner = preparedSnake(image, SnakeConfig(), circle<float>(150, 100, 40, 100));
  Snake<float, float>& snake = *owner;
  const Curve<float> before(snake.getCurve());
  SnakeDriver<float, float> driver;
  TextMonitor monitor;
  driver.addMonitor(monitor);
  EXPECT_FALSE(driver.run(snake, 0));
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started Starting snake",
                                                      "finished The snake has not converged"}));
  EXPECT_EQ(monitor.steps, 0u);
  EXPECT_EQ(snake.getCurve().getNumVertices(), before.getNumVertices());

  // A negative limit: rows plus columns. Cancelled after the first step,
  // the run ends at once, and so does every later run until reset.
  monitor.events.clear();
  monitor.cancelAt = 1;
  EXPECT_FALSE(driver.run(snake, -1));
  EXPECT_EQ(monitor.last, "1/500");
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started Starting snake"}));
  EXPECT_FALSE(driver.run(snake, 10));
  EXPECT_EQ(monitor.last, "1/10");
  driver.reset();

  Snake<float, float> bare;
  expectError<UsageError>([&] { driver.run(bare, 5); },
                          "bool SnakeDriver<T, U>::run(Snake<T, U>&, int)",
                          "The snake is not prepared");
}

// A square that nothing moves keeps its vertex count: the first block is
// compared with zeros (a constant difference: not converged), the second
// with the first (no difference: converged).
TEST(SnakeDriver, AStableContourConvergesAfterTwoBlocks) {
  const PixelMatrix<float> image = black<float>(60, 60);
  SnakeConfig config;
  config.setDistance(0);
  config.setRegMax(0.0f);
  const auto owner = preparedSnake(image, config, rectangle<float>(10, 10, 50, 50));
  Snake<float, float>& snake = *owner;
  EXPECT_EQ(snake.getCurve().getNumVertices(), 160);
  SnakeDriver<float, float> driver;
  TextMonitor monitor;
  driver.addMonitor(monitor);
  EXPECT_TRUE(driver.run(snake, 5000));
  EXPECT_EQ(monitor.steps, 100u);
  EXPECT_EQ(monitor.events.back(), "finished The snake has converged");
  EXPECT_EQ(snake.getCurve().getNumVertices(), 160);
}

TEST(SnakeDriver, TheAdaptiveRule) {
  const SnakeDriver<float, float> driver;
  SnakeConfig c;
  c.setRegMax(2.0f);
  c.setRegMin(1.0f);
  c.setAlpha(1.0f);
  driver.updateConfig(c);
  EXPECT_EQ(c.getRegMax(), static_cast<float>(2.0L * 0.995f));
  EXPECT_EQ(c.getRegMin(), static_cast<float>(1.0L * 0.995f));
  EXPECT_EQ(c.getAlpha(), static_cast<float>(1.0L / 0.995f));

  SnakeConfig floor;
  floor.setRegMax(0.5f);
  floor.setRegMin(0.25f);
  floor.setAlpha(1.995f);
  driver.updateConfig(floor);
  EXPECT_EQ(floor.getRegMax(), 0.5f) << "never at or below 0.5";
  EXPECT_EQ(floor.getRegMin(), 0.25f);
  EXPECT_EQ(floor.getAlpha(), 1.995f) << "never at 2 or beyond";

  // In a run, only adaptive settings change.
  PixelMatrix<float> image = disc<float>(60, 60, 30, 30, 12);
  for (const bool adaptive : {false, true}) {
    SnakeConfig config;
    config.setAdaptive(adaptive);
    config.setDistance(30);
    config.setGradThreshold(7.0f);
    const auto snake = preparedSnake(image, config, circle<float>(30, 30, 20, 40));
    SnakeDriver<float, float> d;
    d.run(*snake, 60);
    EXPECT_EQ(snake->getConfig().getRegMax() != config.getRegMax(), adaptive);
  }

  // A contour that the smoothing pulls away from the edge: the distance
  // keeps growing, so alpha drifts, and each drift of 0.1 recomputes the
  // edge map between two progress texts.
  SnakeConfig drifting;
  drifting.setAdaptive(true);
  drifting.setAlpha(1.5f);
  drifting.setRegMax(5.0f);
  drifting.setDistance(50);
  drifting.setGradThreshold(7.0f);
  const PixelMatrix<float> wide = disc<float>(80, 80, 40, 40, 30);
  const auto snake = preparedSnake(wide, drifting, circle<float>(40, 40, 20, 80));
  SnakeDriver<float, float> d;
  TextMonitor monitor;
  d.addMonitor(monitor);
  d.run(*snake, 100);
  ASSERT_GE(monitor.events.size(), 4u);
  EXPECT_EQ(monitor.events.front(), "started Starting snake");
  EXPECT_EQ(monitor.events.back(), "finished The snake has not converged");
  const std::vector<std::string> recomputation(monitor.events.begin() + 1,
                                               monitor.events.end() - 1);
  ASSERT_FALSE(recomputation.empty());
  for (std::size_t n = 0; n < recomputation.size(); ++n)
    EXPECT_EQ(recomputation[n], n % 2 == 0 ? "Updating gradient image" : "Gradient image updated");
  EXPECT_EQ(recomputation.size() % 2, 0u);
  EXPECT_GE(snake->getConfig().getAlpha(),
            1.5f + 0.1f * static_cast<float>(recomputation.size() / 2));
}

}  // namespace
