// The one way image files are named from a folder and a file name, by the
// image classes and by the stack description reader.
#pragma once

#include <string>

// `name` when `dir` is empty, dir + name when dir ends in "/", else
// dir + "/" + name: a folder and a name are joined by exactly the one "/"
// between them.
inline std::string joinImagePath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}
