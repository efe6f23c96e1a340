// The ".sdf" completion of stack file names and their absolute form.
#include "stack/stackfilename.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "support/tempdir.h"
#include "support/workingdirectory.h"

namespace {

TEST(CompleteStackFileName, AppendsTheSuffixUnlessTheLastElementEndsInExactlySdf) {
  for (const auto& [name, completed] : {
           std::pair<std::string, std::string>{"a", "a.sdf"},
           {"a.SDF", "a.SDF.sdf"},
           {"a.sdf", "a.sdf"},
           {"/data/s.sdf", "/data/s.sdf"},
           {"dir.sdf/a", "dir.sdf/a.sdf"},
           {"a.sdf.bak", "a.sdf.bak.sdf"},
           {"a.sdfx", "a.sdfx.sdf"},
           {".sdf", ".sdf"},
           {"sdf", "sdf.sdf"},
           {"", ".sdf"},
       }) {
    EXPECT_EQ(completeStackFileName(name), completed) << name;
  }
}

// Relative names are taken from the working directory, completed first;
// ".." is left for the system to resolve.
TEST(AbsoluteStackFileName, CompletesAndAnchorsRelativeNamesInTheWorkingDirectory) {
  const TempDir dir;
  const WorkingDirectory inDir(dir.path());
  const std::string cwd = std::filesystem::current_path().string();
  for (const auto& [name, absolute] : {
           std::pair<std::string, std::string>{"a", cwd + "/a.sdf"},
           {"./b/s", cwd + "/b/s.sdf"},
           {"../up.sdf", cwd + "/../up.sdf"},
           {"/data/s", "/data/s.sdf"},
       }) {
    EXPECT_EQ(absoluteStackFileName(name), absolute) << name;
  }
}

}  // namespace
