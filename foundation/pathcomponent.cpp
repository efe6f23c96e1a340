// Names from user data as file names that stay inside a folder.
#include "foundation/pathcomponent.h"

#include <filesystem>
#include <system_error>

namespace {

// Falls back step by step: to the lexical form of the raw path when it cannot be made absolute,
// and to the lexical form of the absolute path when weakly_canonical fails.
std::filesystem::path resolved(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) return fs::path(path).lexically_normal();
  const fs::path canonical = fs::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : canonical;
}

}  // namespace

std::string PathComponent::of(const std::string& name) {
  std::string component = name;
  bool leading = true;
  for (char& c : component) {
    // Stays true only while every character so far is a dot, so "..a/b" becomes "__a_b" while
    // "a.b" keeps its dot.
    leading = leading && c == '.';
    if (c == '/' || leading) c = '_';
  }
  return component;
}

bool PathComponent::liesInside(const std::string& path, const std::string& directory) {
  const std::filesystem::path dir = resolved(directory);
  const std::filesystem::path file = resolved(path);
  auto d = dir.begin();
  auto f = file.begin();
  for (; d != dir.end() && !d->empty(); ++d, ++f)
    if (f == file.end() || *d != *f) return false;
  // The file needs a component past the directory's, so the directory itself gives false.
  return f != file.end();
}
