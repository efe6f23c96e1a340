/*
 * Tests FileInfo's path helpers, each offered both as a static function taking a path and as a
 * member of an object built from it; the loops check that both forms give the same answers. Name
 * splitting and tokenizing work on strings alone, while fileExists and relativePath look at a real
 * temporary tree. Tokenize turns a path into simplified elements, and detokenize rebuilds a
 * slash-terminated string from them.
 */
#include "foundation/fileinfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/filereaderror.h"
#include "support/expecterror.h"
#include "support/tempdir.h"
#include "support/unprivileged.h"

namespace {

using Elements = std::vector<std::string>;

TEST(FileInfo, NamePartsTable) {
  // The split is at the last slash and, within the file name, at the last dot: "/x/archive.tar.gz"
  // gives directory "/x/", base "archive.tar" and suffix "gz". A leading dot still splits, so
  // ".profile" has an empty base. A trailing dot leaves an empty suffix, and a trailing slash
  // leaves everything in the directory part.
  const struct {
    const char* path;
    const char* fileName;
    const char* baseName;
    const char* suffixName;
    const char* dirName;
  } cases[] = {
      {"/a/b/", "", "", "", "/a/b/"},
      {"c.txt", "c.txt", "c", "txt", ""},
      {"/x/archive.tar.gz", "archive.tar.gz", "archive.tar", "gz", "/x/"},
      {"/x/.profile", ".profile", "", "profile", "/x/"},
      {"/x.d/y", "y", "y", "", "/x.d/"},
      {"y.", "y.", "y", "", ""},
      {"y", "y", "y", "", ""},
      {"/c", "c", "c", "", "/"},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    // Names the failing path in the output, since one loop checks every row.
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileInfo::fileName(c.path), c.fileName);
    EXPECT_EQ(FileInfo::baseName(c.path), c.baseName);
    EXPECT_EQ(FileInfo::suffixName(c.path), c.suffixName);
    EXPECT_EQ(FileInfo::dirName(c.path), c.dirName);
    const FileInfo info(c.path);
    EXPECT_EQ(info.fileName(), c.fileName);
    EXPECT_EQ(info.baseName(), c.baseName);
    EXPECT_EQ(info.suffixName(), c.suffixName);
    EXPECT_EQ(info.dirName(), c.dirName);
  }
}

TEST(FileInfo, AbsoluteAndRelative) {
  // Only a leading slash makes a path absolute. The empty path counts as relative, so the two
  // predicates always disagree.
  const struct {
    const char* path;
    bool absolute;
  } cases[] = {{"/", true}, {"/a", true}, {"a/b", false}, {"./a", false}, {"", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(FileInfo::isAbsolutePath(c.path), c.absolute) << c.path;
    EXPECT_EQ(FileInfo::isRelativePath(c.path), !c.absolute) << c.path;
    EXPECT_EQ(FileInfo(c.path).isAbsolutePath(), c.absolute) << c.path;
    EXPECT_EQ(FileInfo(c.path).isRelativePath(), !c.absolute) << c.path;
  }
}

TEST(FileInfo, TokenizeSplitsAndSimplifies) {
  // Empty and "." elements are dropped, and ".." removes the element before it; a ".." with
  // nothing to remove is kept. In "/a/b/../../.." the first two cancel "b" and "a" and the third
  // stays, leaving {".."}.
  const struct {
    const char* path;
    Elements elements;
  } cases[] = {
      {"", {}},
      {"/", {}},
      {"///", {}},
      {"a//b/", {"a", "b"}},
      {"/usr//local/./lib/../bin/", {"usr", "local", "bin"}},
      {"a/../../b", {"..", "b"}},
      {"./../x", {"..", "x"}},
      {"/a/b/../../..", {".."}},
  };
  for (const auto& c : cases) EXPECT_EQ(FileInfo::tokenize(c.path), c.elements) << c.path;
}

TEST(FileInfo, SimplifyElementsInPlace) {
  // The in-place form follows the same rules. A ".." never cancels another "..", so in {"..",
  // "..", "a", "b", ".."} only "b" goes.
  const struct {
    Elements before, after;
  } cases[] = {
      {{"a", "..", "..", "b"}, {"..", "b"}},
      {{".", ".", "a", "."}, {"a"}},
      {{"..", "..", "a", "b", ".."}, {"..", "..", "a"}},
      {{"a", "b", "..", "c", "..", ".."}, {}},
  };
  for (auto c : cases) {
    FileInfo::simplifyPath(c.before);
    EXPECT_EQ(c.before, c.after);
  }
}

TEST(FileInfo, DetokenizeAndSimplifyPath) {
  // An empty list gives the empty string. Otherwise every element is followed by a slash, and a
  // leading slash is added unless the first element is "." or "..".
  EXPECT_EQ(FileInfo::detokenize({}), "");
  EXPECT_EQ(FileInfo::detokenize({"..", "x"}), "../x/");
  EXPECT_EQ(FileInfo::detokenize({".", "x"}), "./x/");
  EXPECT_EQ(FileInfo::detokenize({"x"}), "/x/");
  EXPECT_EQ(FileInfo::simplifyPath("/usr//local/./lib/../bin"), "/usr/local/bin/");
  // "/" has no elements, so it simplifies to the empty string rather than "/".
  EXPECT_EQ(FileInfo::simplifyPath("/"), "");
  // Elements do not remember whether the path was absolute; the only caller
  // passes canonical absolute paths.
  EXPECT_EQ(FileInfo::simplifyPath("a/b"), "/a/b/");
  // The leading ".." survives tokenizing, so no slash is put before it.
  EXPECT_EQ(FileInfo::simplifyPath("/../a"), "../a/");
}

// Directories count as existing as well as files; a path under a missing directory does not, and
// neither does the empty path.
TEST(FileInfo, FileExistsMeansReadable) {
  const TempDir dir;
  std::ofstream(dir / "readable") << "x";
  std::filesystem::create_directory(dir / "folder");
  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {dir / "readable", true},
      {dir / "folder", true},
      {dir / "missing", false},
      {dir / "missing/below", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileInfo::fileExists(c.path), c.exists) << c.path;
    EXPECT_EQ(FileInfo(c.path).fileExists(), c.exists) << c.path;
  }
}

TEST(FileInfo, UnreadableFileCountsAsMissing) {
  runUnprivileged([] {
    const TempDir dir;
    const std::string locked = dir / "locked";
    std::ofstream(locked) << "x";
    // Mode 0 clears every permission bit. A superuser bypasses permission bits, so the check only
    // means something without privileges.
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    EXPECT_FALSE(FileInfo::fileExists(locked));
  });
}

// Builds data/stacks, data/images/deep and other in a fresh temporary directory, plus link, a
// symlink to data/images, so relativePath works on real, resolvable directories.
class RelativePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* sub : {"data/stacks", "data/images/deep", "other"})
      std::filesystem::create_directories(dir / sub);
    std::filesystem::create_directory_symlink(dir / "data/images", dir / "link");
  }
  TempDir dir;
};

TEST_F(RelativePathTest, FromOneExistingDirectoryToAnother) {
  // Both ends are resolved before comparing: ".." in the target is followed, and "link/deep"
  // becomes data/images/deep, so from other the answer climbs one level and descends three.
  // Results end in a slash, and the same directory, even with a trailing slash on one side, gives
  // the empty string.
  const struct {
    std::string from, to, relative;
  } cases[] = {
      {dir / "data/stacks", dir / "data/images", "../images/"},
      {dir / "data/stacks", dir / "data/stacks/", ""},
      {dir / "data/stacks", dir / "data/images/deep", "../images/deep/"},
      {dir / "data", dir / "data/stacks/../images/deep", "images/deep/"},
      {dir / "data/images/deep", dir / "other", "../../../other/"},
      {dir / "other", dir / "link/deep", "../data/images/deep/"},
      {dir / "data", dir.path(), "../"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileInfo::relativePath(c.from, c.to), c.relative) << c.from << " -> " << c.to;
    EXPECT_EQ(FileInfo(c.from).relativePath(c.to), c.relative);
  }
}

TEST_F(RelativePathTest, EmptyFromIsTheWorkingDirectory) {
  const std::string cwd = std::filesystem::current_path().string();
  // The empty string and "." both stand for the working directory, so against it the answer is
  // empty.
  EXPECT_EQ(FileInfo::relativePath("", cwd), "");
  EXPECT_EQ(FileInfo::relativePath(".", cwd), "");
}

TEST_F(RelativePathTest, RelativeTargetIsReturnedUnchanged) {
  for (const char* to : {"images/", "", "../x"}) {
    // A relative target is returned as given without resolving from, so a missing from directory
    // raises nothing here.
    EXPECT_EQ(FileInfo::relativePath("/does/not/exist", to), to);
  }
}

// An image folder on a disk that has gone: the caller must get an error it
// can catch, naming the folder.
TEST_F(RelativePathTest, UnresolvableDirectoryRaisesFileReadError) {
  // remove deletes the empty deep directory. The error must name it whichever side of the call it
  // is on.
  const std::string removed = dir / "data/images/deep";
  std::filesystem::remove(removed);
  const struct {
    std::string from, to;
  } cases[] = {{dir / "data/stacks", removed}, {removed, dir / "data/stacks"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from + " -> " + c.to);
    // The expected where text is the function's signature, and the file is the removed directory,
    // not the other argument.
    expectFileError<FileReadError>([&] { FileInfo::relativePath(c.from, c.to); },
                                   "string FileInfo::relativePath(const string&, const string&)",
                                   "Cannot resolve path", removed);
  }
}

}  // namespace
