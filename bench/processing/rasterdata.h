// Inputs of the processing benchmarks, built once per size with a fixed
// seed and kept for the whole run.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <random>
#include <tuple>
#include <type_traits>

#include "image/image.h"
#include "image/voxelmatrix.h"

// Uniform over 0 .. 255 for the byte types, over [0, 1000) otherwise.
template <class T>
const VoxelMatrix<T>& randomVolumeOf(int s1, int s2, int s3) {
  static std::map<std::tuple<int, int, int>, VoxelMatrix<T>> made;
  const auto key = std::make_tuple(s1, s2, s3);
  auto found = made.find(key);
  if (found != made.end()) return found->second;
  VoxelMatrix<T> v(s1, s2, s3);
  std::mt19937 engine(static_cast<unsigned int>(s1 * 31 + s2 * 7 + s3));
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_real_distribution<double> real(0.0, 1000.0);
  for (int k = 0; k < s3; ++k)
    for (int i = 0; i < s1; ++i)
      for (int j = 0; j < s2; ++j)
        v(i, j, k) = sizeof(T) == 1 ? static_cast<T>(byte(engine)) : static_cast<T>(real(engine));
  return made.emplace(key, std::move(v)).first->second;
}

template <class T>
const PixelMatrix<T>& randomPlane(int rows, int columns) {
  return randomVolumeOf<T>(rows, columns, 1)[0];
}

// v = i + j + k (or 1000 minus it): every window's extremum sits at one end.
template <class T>
VoxelMatrix<T> rampVolume(int s1, int s2, int s3, bool falling) {
  VoxelMatrix<T> v(s1, s2, s3);
  for (int k = 0; k < s3; ++k)
    for (int i = 0; i < s1; ++i)
      for (int j = 0; j < s2; ++j)
        v(i, j, k) = static_cast<T>(falling ? 1000 - i - j - k : i + j + k);
  return v;
}

// Random bytes.
inline const Image& randomImage(int width, int height, int depth) {
  static std::map<std::tuple<int, int, int>, Image> made;
  const auto key = std::make_tuple(width, height, depth);
  auto found = made.find(key);
  if (found != made.end()) return found->second;
  Image image(width, height, depth);
  std::mt19937 engine(static_cast<unsigned int>(width + depth));
  for (int i = 0; i < image.dataLength(); ++i)
    image.getData()[i] = static_cast<unsigned char>(engine());
  return made.emplace(key, std::move(image)).first->second;
}

// Runs `run` on a fresh copy of `input` per iteration and reports only the
// time of run (manual timing): copying the input and releasing the result
// (one allocation per row) stay out of the figure. Register the benchmark
// with ->UseManualTime().
template <class Raster, class Run>
void timeOnCopies(benchmark::State& state, const Raster& input, Run run) {
  for (auto _ : state) {
    Raster raster = input;
    const auto start = std::chrono::steady_clock::now();
    run(raster);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(&raster);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
