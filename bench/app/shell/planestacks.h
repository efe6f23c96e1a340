// Stacks of many sections for the shell's benchmarks: sparse volume files
// of 16 x 16 x n floats in a scratch folder of the process, and the stacks
// "New stack from file" makes of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/vdxstack.h"
#include "app/core/vdxstackserver.h"
#include "app/shell/vdxstackio.h"
#include "image/voxelmatrix.h"
#include "support/scratchfolder.h"

// The folder of the volume files (and of what else a benchmark writes),
// removed when the process ends.
inline const ScratchFolder& planeFolder() {
  static const ScratchFolder made;
  return made;
}

// A float volume of 16 x 16 x n voxels as a sparse file, made once: the
// header of a small volume written by VoxelMatrix with its plane count
// (field 7 of the format-1 header) set to n, the file extended to the
// length the header declares.
inline std::string volumeFile(int n) {
  const std::string file = planeFolder() / ("planes" + std::to_string(n) + ".vm");
  if (std::filesystem::exists(file)) return file;
  const std::string small = planeFolder() / "small.vm";
  VoxelMatrix<float>(16, 16, 1).save(small, true);
  std::string header(48, '\0');
  std::ifstream(small, std::ios::binary).read(header.data(), 48);
  const auto planes = static_cast<std::uint32_t>(n);
  for (int b = 0; b < 4; ++b) header[4 * 7 + b] = static_cast<char>((planes >> (8 * b)) & 0xFF);
  std::ofstream(file, std::ios::binary).write(header.data(), 48);
  std::filesystem::resize_file(file, 48 + std::uintmax_t(16) * 16 * 4 * planes);
  return file;
}

// The stack "New stack from file" makes of that volume, open for the life
// of the object.
struct PlaneStack {
  explicit PlaneStack(int n) : stack(*VDXStackIO(nullptr).newStackFromFile(volumeFile(n))) {}
  ~PlaneStack() { VDXStackServer::stackServer.removeStack(stack); }
  PlaneStack(const PlaneStack&) = delete;
  PlaneStack& operator=(const PlaneStack&) = delete;
  VDXStack& stack;
};
