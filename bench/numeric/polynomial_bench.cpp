// Polynomial<T>: evaluation at many points and the least-squares fit.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "numeric/polynomial.h"

namespace {

// A degree-3 polynomial in 3 variables evaluated at one million points.
template <class T>
void BM_PolynomialEval(benchmark::State& state) {
  // Each timed iteration evaluates p once at each of the one million points and adds the results
  // together.
  const int points = 1000000;
  // The fixed seed gives every run the same coefficients and points, and the float and double
  // versions draw the same doubles before casting them.
  std::mt19937 random(1);
  std::uniform_real_distribution<double> draw(-1.0, 1.0);
  Polynomial<T> p(3, 3);
  std::vector<Polynomial<T>> monomials;
  Polynomial<T>::buildBasis(3, 3, monomials);
  // p gets one term for each basis monomial of 3 variables up to degree 3, and each coefficient is
  // a random draw in [-1, 1).
  for (const Polynomial<T>& m : monomials) p += m * static_cast<T>(draw(random));
  // The points are stored flat, three coordinates each, so point j occupies entries 3j, 3j + 1 and
  // 3j + 2.
  std::vector<T> coordinates(3 * points);
  for (T& c : coordinates) c = static_cast<T>(draw(random));
  // x is allocated once and refilled for each point, which keeps allocation out of the timed loop.
  Vector<T> x(3);
  for (auto _ : state) {
    T sum = 0;
    for (int j = 0; j < points; ++j) {
      x[0] = coordinates[3 * j];
      x[1] = coordinates[3 * j + 1];
      x[2] = coordinates[3 * j + 2];
      sum += p.eval(x);
    }
    // The sum depends on every eval call, so passing it here stops the evaluations from being
    // dropped.
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK_TEMPLATE(BM_PolynomialEval, float)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PolynomialEval, double)->Unit(benchmark::kMillisecond);

// A degree-3 least-squares fit of 10,000 points in 3-D (basis, Gram-Schmidt
// and projection).
template <class T>
void BM_PolynomialFit(benchmark::State& state) {
  const int count = 10000;
  std::mt19937 random(2);
  std::uniform_real_distribution<double> draw(-1.0, 1.0);
  std::vector<Vector<T>> points;
  Vector<T> values(count);
  for (int j = 0; j < count; ++j) {
    points.push_back(
        {static_cast<T>(draw(random)), static_cast<T>(draw(random)), static_cast<T>(draw(random))});
    // The target is xy - z² plus noise under 0.01 in size. For example, the point (0.5, 0.4, 0.3)
    // gives 0.2 - 0.09 = 0.11 before noise.
    values[j] = points[j][0] * points[j][1] - points[j][2] * points[j][2] +
                static_cast<T>(0.01 * draw(random));
  }
  Polynomial<T> fit(3, 3);
  for (auto _ : state) {
    // The same data is fitted again at degree 3 on every iteration, so each iteration times the
    // whole fit.
    fit.approximate(points, values, 3);
    // Evaluating the fit at the first point gives the optimiser a value that depends on the fit's
    // result.
    benchmark::DoNotOptimize(fit.eval(points[0]));
  }
}
BENCHMARK_TEMPLATE(BM_PolynomialFit, float)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PolynomialFit, double)->Unit(benchmark::kMillisecond);

}  // namespace
