// Names made from user data (stack, model, set names) turned into file
// names that stay inside a chosen folder.
#pragma once

#include <string>

class PathComponent {
 public:
  // The name as one path component: every "/" and the leading run of "."
  // become "_", so that no name climbs out of, or into another, folder.
  // Everything else, including an empty name, is kept.
  static std::string of(const std::string& name);

  // Whether `path` lies strictly inside `directory` once both are made
  // absolute and normal, symbolic links resolved as far as they exist (the
  // lexical form where the file system cannot tell).
  static bool liesInside(const std::string& path, const std::string& directory);
};
