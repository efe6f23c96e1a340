// The resampling values of surface structures.
#include "app/fusion/vdxresamplingsearch.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "geometry/boundingbox.h"
#include "geometry/quadmesh.h"
#include "processing/parallelfor.h"
#include "processing/workerthreads.h"

namespace {

// Largest entry of the instance's error against its resampling to h x w.
float instanceError(const CurveStack<float>& instance, int height, int width) {
  // The error vector is reduced to its largest entry; an empty vector gives 0.
  const std::unique_ptr<QuadMesh<float>> mesh = instance.resample(height, width);
  const Vector<float> errors = instance.resamplingError(*mesh);
  float largest = 0.0f;
  for (int i = 0; i < errors.getSize(); ++i) largest = std::max(largest, errors[i]);
  return largest;
}

int heightForWidth(const CurveStack<float>& instance, int width) {
  const Curve<float> first = instance.getFirstCurve().resample(width);
  // d is the spacing of the resampled first contour's first two vertices; with fewer than two
  // vertices it is 0.
  const double d = first.getNumVertices() > 1 ? first[0].distance(first[1]) : 0.0;
  const double z = instance.boundingBox().width(2);
  // For example, z = 10 and d = 0.4 give 25 levels; z = 10 and d = 3 give floor(3.83) = 3.
  const double h = std::floor(z / d + 0.5);
  // The negated comparison also catches a NaN d; d = 0 would otherwise make z / d infinite.
  if (!(d > 0.0) || !std::isfinite(h)) return VDXResamplingSearch::kMinHeight;
  return static_cast<int>(std::clamp(h, double(VDXResamplingSearch::kMinHeight),
                                     double(VDXResamplingSearch::kMaxHeight)));
}

}  // namespace

VDXResamplingSearch::VDXResamplingSearch(std::vector<std::unique_ptr<CurveStack<float>>> instances)
    : instances_(std::move(instances)) {}

VDXResamplingSearch::~VDXResamplingSearch() = default;

float VDXResamplingSearch::errorOf(int height, int width) const {
  // Each instance writes only its own slot, so the threads need no lock, and the maximum is taken
  // afterwards in index order.
  std::vector<float> errors(instances_.size(), 0.0f);
  detail::parallelFor(numInstances(), 1, WorkerThreads::count(), [&](int first, int last, int) {
    for (int i = first; i < last; ++i) errors[i] = instanceError(*instances_[i], height, width);
  });
  float largest = 0.0f;
  for (const float e : errors) largest = std::max(largest, e);
  return largest;
}

VDXResamplingSearch::Evaluation VDXResamplingSearch::evaluate(int width) const {
  std::vector<Evaluation> each(instances_.size(), Evaluation{kMinHeight, 0.0f});
  detail::parallelFor(numInstances(), 1, WorkerThreads::count(), [&](int first, int last, int) {
    for (int i = first; i < last; ++i) {
      const int height = heightForWidth(*instances_[i], width);
      each[i] = {height, instanceError(*instances_[i], height, width)};
    }
  });
  // The first instance to reach the largest error gives the height.
  Evaluation result{kMinHeight, 0.0f};
  for (std::size_t i = 0; i < each.size(); ++i)
    if (i == 0 || each[i].error > result.error) result = each[i];
  return result;
}

VDXResamplingSearch::Result VDXResamplingSearch::search(float target) const {
  std::map<int, Evaluation> seen;
  // Evaluations are cached per width, so the bisection and the final comparison never evaluate the
  // same width twice.
  const auto at = [&](int width) {
    auto found = seen.find(width);
    if (found == seen.end()) found = seen.emplace(width, evaluate(width)).first;
    return found->second;
  };
  const auto result = [&](int width, bool reached) {
    const Evaluation e = at(width);
    return Result{e.height, width, e.error, reached};
  };

  int upper = kMinWidth;
  for (const auto& instance : instances_)
    for (int level = 0; level < instance->getHeight(); ++level)
      upper = std::max(upper, instance->level(level).getNumVertices());
  upper = std::min(upper, kMaxWidth);
  int lower = kMinWidth;
  // While upper misses the target it becomes lower and doubles; e.g. widest contour 40 failing and
  // 80 meeting the target leaves the bisection between 40 and 80.
  while (at(upper).error > target) {
    if (upper == kMaxWidth) return result(kMaxWidth, false);
    lower = upper;
    upper = std::min(2 * upper, kMaxWidth);
  }
  // Throughout, upper meets the target and lower is either above it or the untested minimum width
  // 3.
  while (lower < upper && upper - 1 != lower) {
    const int middle = (lower + upper) / 2;
    const float error = at(middle).error;
    if (error == target) return result(middle, true);
    if (error > target)
      lower = middle;
    else
      upper = middle;
  }
  // Of two adjacent widths the one with the smaller error wins, the narrower one on a tie.
  if (upper - 1 == lower)
    return at(lower).error <= at(upper).error ? result(lower, true) : result(upper, true);
  // Reached only when lower equals upper, which happens when the widest contour has at most 3
  // vertices and already meets the target.
  return result(lower, true);
}
