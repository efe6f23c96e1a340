/*
 * Tests PathComponent, which turns any name into a single path component and decides whether a
 * path lies strictly below a directory.
 */
#include "foundation/pathcomponent.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathComponent, SlashesAndLeadingDotsBecomeUnderscores) {
  // Every slash becomes an underscore, and so does each dot in a leading run. In "../../x" the
  // first two dots and both slashes change, while the inner ".." stays because it does not start
  // the name. Other dots, as in "v1.2", are kept.
  const struct {
    std::string name;
    std::string component;
  } cases[] = {
      {"cortex", "cortex"},
      {"a/b", "a_b"},
      {"..", "__"},
      {".hidden", "_hidden"},
      {"../../x", "___.._x"},
      {"v1.2", "v1.2"},
      {"/etc/passwd", "_etc_passwd"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PathComponent::of(c.name), c.component) << c.name;
}

TEST(PathComponent, LiesInsideOnlyBelowTheDirectory) {
  // "." and ".." are resolved before comparing, and a trailing slash on the directory makes no
  // difference. A sibling sharing the prefix, "stacksx", is outside, and the directory itself is
  // not inside.
  const struct {
    std::string path;
    std::string directory;
    bool inside;
  } cases[] = {
      {"/data/stacks/a.cv", "/data/stacks", true},
      {"/data/stacks/a.cv", "/data/stacks/", true},
      {"/data/stacks/../a.cv", "/data/stacks", false},
      {"/data/stacksx/a.cv", "/data/stacks", false},
      {"/data/stacks", "/data/stacks", false},
      {"/data/stacks/sub/./b.cv", "/data/stacks", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PathComponent::liesInside(c.path, c.directory), c.inside) << c.path;
}

}  // namespace
