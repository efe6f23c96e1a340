// The ".sdf" completion of stack file names.
#include "stack/stackfilename.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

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

}  // namespace
