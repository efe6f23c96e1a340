// The one way image files are named from a folder and a file name.
//
// Internal to image/.
#pragma once

#include <string>

namespace detail {

// `name` when `dir` is empty, dir + name when dir ends in "/", else
// dir + "/" + name.
inline std::string joinImagePath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace detail
