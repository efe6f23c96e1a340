#include "foundation/system.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/filewriteerror.h"
#include "foundation/memoryroom.h"
#include "foundation/stringtools.h"
#include "foundation/valueerror.h"
#include "support/addressspacelimit.h"
#include "support/childprocess.h"
#include "support/expecterror.h"
#include "support/tempdir.h"
#include "support/unprivileged.h"

namespace {

using Tokens = std::vector<std::string>;

std::string firstLineOf(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// Field `index` of the /etc/passwd line of user id `uid`, read without the C
// library's password functions.
std::string passwdField(uid_t uid, int index) {
  std::ifstream in("/etc/passwd");
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, ':');) fields.push_back(field);
    if (fields.size() > 4 && fields[2] == std::to_string(uid)) return fields[index];
  }
  return "";
}

TEST(System, MachineUserAndProcess) {
  EXPECT_EQ(System::hostName(), firstLineOf("/proc/sys/kernel/hostname"));
  EXPECT_EQ(System::userName(), passwdField(geteuid(), 0));
  EXPECT_EQ(System::realUserName(), passwdField(geteuid(), 4));
  EXPECT_EQ(System::processID(), std::stoi(std::filesystem::read_symlink("/proc/self").string()));
}

std::time_t localNoon(int year, int month, int day) {
  std::tm date{};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  date.tm_hour = 12;
  date.tm_isdst = -1;
  return std::mktime(&date);
}

// True when `text` matches `pattern`, in which '9' stands for any digit.
bool matchesDigitPattern(const std::string& text, const std::string& pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}

TEST(System, DateTexts) {
  EXPECT_EQ(System::today(localNoon(1999, 12, 31)), "1999.12.31");
  EXPECT_EQ(System::today(localNoon(2000, 1, 1)), "2000.01.01");
  EXPECT_EQ(System::today(localNoon(2024, 2, 29)), "2024.02.29");
  EXPECT_TRUE(matchesDigitPattern(System::today(), "9999.99.99")) << System::today();

  // "Mmm dd yyyy", the day padded with a blank.
  const std::string built = System::compilationDate();
  const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  ASSERT_EQ(built.size(), 11u) << built;
  const std::size_t month = months.find(built.substr(0, 3));
  EXPECT_TRUE(month != std::string::npos && month % 3 == 0) << built;
  EXPECT_TRUE(matchesDigitPattern(built.substr(3), " 99 9999") ||
              matchesDigitPattern(built.substr(3), "  9 9999"))
      << built;
  EXPECT_NE(built.substr(4, 2), " 0") << built;
}

TEST(System, EnsureDirSeparator) {
  const struct {
    std::string path, expected;
  } cases[] = {{"", ""}, {"/", "/"}, {"a/", "a/"}, {"a", "a/"}, {"/x/y", "/x/y/"}};
  for (auto c : cases) {
    System::ensureDirSeparator(c.path);
    EXPECT_EQ(c.path, c.expected);
  }
}

std::vector<std::string> entriesOf(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  return names;
}

// A folder name read from a file must never run as a command.
TEST(System, MkdirTakesTheNameLiterally) {
  const TempDir dir;
  for (const char* name : {"a; touch pwned", "$(touch pwned)", "`touch pwned`"}) {
    System::mkdir(dir / name, "");
    EXPECT_TRUE(std::filesystem::is_directory(dir / name)) << name;
  }
  EXPECT_EQ(entriesOf(dir.path()).size(), 3u);
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(System, MkdirCreatesParentsOnlyWithP) {
  const TempDir dir;
  const std::string nested = dir / "x/y/z";
  System::mkdir(nested, "-p");
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  // Existing directories are no failure, with or without -p.
  System::mkdir(nested, "-p");
  System::mkdir(nested, "");
  EXPECT_THROW(System::mkdir(dir / "p/q", ""), FileWriteError);
  EXPECT_FALSE(std::filesystem::exists(dir / "p"));
}

TEST(System, MkdirFailuresAreReported) {
  const TempDir dir;
  std::ofstream(dir / "file") << "x";
  const std::string where = "void System::mkdir(const string&, const string&)";
  for (const char* options : {"", "-p"}) {
    for (const std::string& target : {dir / "file", dir / "file/sub"}) {
      SCOPED_TRACE(target + " with '" + options + "'");
      expectFileError<FileWriteError>([&] { System::mkdir(target, options); }, where,
                                      "Cannot create directory", target);
    }
  }
  expectError<ValueError>([&] { System::mkdir(dir / "new", "-m 777"); }, where,
                          "Unsupported mkdir option");
  EXPECT_FALSE(std::filesystem::exists(dir / "new"));
}

TEST(System, MkdirUnderAReadOnlyParentRaises) {
  runUnprivileged([] {
    const TempDir dir;
    const std::string parent = dir / "readonly";
    std::filesystem::create_directory(parent);
    ASSERT_EQ(chmod(parent.c_str(), 0555), 0);
    EXPECT_THROW(System::mkdir(parent + "/sub", ""), FileWriteError);
    EXPECT_THROW(System::mkdir(parent + "/sub/deeper", "-p"), FileWriteError);
  });
}

const struct {
  std::string text, separators;
  Tokens tokens;
} tokenizeCases[] = {
    {",  a,,b ,", " ,", {"a", "b"}},
    {"", " ,", {}},
    {" ,, ", " ,", {}},
    {"abc", " ,", {"abc"}},
    {"abc", "", {"abc"}},
    {"x^2*y", "*^", {"x", "2", "y"}},
    {std::string("a\0b", 3), " ", {std::string("a\0b", 3)}},
};

TEST(StringTools, TokenizeTable) {
  for (const auto& c : tokenizeCases) {
    const std::string before = c.text;
    EXPECT_EQ(StringTools::tokenize(c.text, c.separators), c.tokens) << c.text;
    EXPECT_EQ(c.text, before);
  }
}

// Two threads tokenizing at once must not disturb each other.
TEST(StringTools, TokenizeIsReentrant) {
  bool ok[2] = {true, true};
  std::thread workers[2];
  for (int w = 0; w < 2; ++w) {
    workers[w] = std::thread([w, &ok] {
      for (int round = 0; round < 2000; ++round)
        for (const auto& c : tokenizeCases)
          if (StringTools::tokenize(c.text, c.separators) != c.tokens) ok[w] = false;
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_TRUE(ok[0]);
  EXPECT_TRUE(ok[1]);
}

TEST(StringTools, ToStringTable) {
  EXPECT_EQ(StringTools::toString(0), "0");
  EXPECT_EQ(StringTools::toString(-17), "-17");
  EXPECT_EQ(StringTools::toString(-2147483647 - 1), "-2147483648");
  const struct {
    int value, width;
    char fill;
    const char* text;
  } cases[] = {
      {7, 3, '0', "007"},    {1234, 2, '0', "1234"}, {-5, 4, '0', "00-5"},
      {42, 5, ' ', "   42"}, {3, 0, '0', "3"},       {3, -2, '0', "3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StringTools::toString(c.value, c.width, c.fill), c.text) << c.value << " " << c.width;
}

// A "Name: N kB" field of /proc/meminfo in bytes.
unsigned long long meminfoBytes(const std::string& name) {
  std::ifstream in("/proc/meminfo");
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string key;
    unsigned long long kilobytes = 0;
    if (fields >> key >> kilobytes && key == name + ":") return kilobytes * 1024;
  }
  return 0;
}

// What the process may still obtain lies within the machine's memory and
// swap, and a limit on its address space bounds it: with 256 MiB left
// under the limit, no more than that, and all of it while the machine has
// more to give.
TEST(System, AvailableMemoryKeepsWithinTheMachineAndTheAddressSpaceLimit) {
  const unsigned long long machine =
      static_cast<unsigned long long>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE) +
      meminfoBytes("SwapTotal");
  const unsigned long long unlimited = System::availableMemory();
  EXPECT_GT(unlimited, 0u);
  EXPECT_LE(unlimited, machine);

  const unsigned long long headroom = 256ULL << 20;
  const AddressSpaceLimit limit(headroom);
  const unsigned long long limited = System::availableMemory();
  EXPECT_LE(limited, headroom);
  EXPECT_GE(limited, std::min(unlimited, headroom) - (16ULL << 20))
      << "only what the process mapped since the limit was set is missing";
}

// A limit on the data segment bounds it as well: with 256 MiB left under
// RLIMIT_DATA above the process's private writable mappings (VmData), no
// more than that, and all of it while the machine has more to give. Run in
// a child, which may keep its lowered limit.
TEST(System, AvailableMemoryKeepsWithinTheDataLimit) {
  const unsigned long long headroom = 256ULL << 20;
  const int outcome = runInChild([headroom] {
    const unsigned long long unlimited = System::availableMemory();
    std::ifstream status("/proc/self/status");
    unsigned long long data = 0;
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmData:", 0) == 0) data = std::stoull(line.substr(7)) * 1024;
    rlimit limit{};
    getrlimit(RLIMIT_DATA, &limit);
    limit.rlim_cur = static_cast<rlim_t>(data + headroom);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max) return 3;
    if (setrlimit(RLIMIT_DATA, &limit) != 0) return 4;
    const unsigned long long limited = System::availableMemory();
    if (limited > headroom) return 1;
    // Only what the child mapped since the limit was set may be missing.
    if (limited < std::min(unlimited, headroom) - (16ULL << 20)) return 2;
    return 0;
  });
  EXPECT_EQ(outcome, 0) << "1: more than the data limit leaves, 2: far less, 3 or 4: no limit set";
}

// The machine's figure: what new allocations can have plus the free swap,
// the free memory where a kernel does not tell what is available, and the
// caller's figure where neither is there.
TEST(MemoryRoom, MachineTable) {
  const struct {
    const char* name;
    const char* meminfo;
    unsigned long long bytes;
  } cases[] = {
      {"available and swap",
       "MemTotal:  100 kB\nMemFree:  10 kB\nMemAvailable:  50 kB\nSwapTotal:  8 kB\n"
       "SwapFree:  7 kB\n",
       57 * 1024},
      {"no available figure", "MemTotal:  100 kB\nMemFree:  10 kB\nSwapFree:  7 kB\n", 17 * 1024},
      {"no free figure either", "SwapFree:  7 kB\n", 999 + 7 * 1024},
      {"nothing", "", 999},
  };
  for (const auto& c : cases)
    EXPECT_EQ(detail::MemoryRoom::machine(c.meminfo, 999), c.bytes) << c.name;
}

// The room under the limits of a cgroup v2 hierarchy, on a folder laid out
// as its mount: each level with a limit counts (its own cgroup, an
// ancestor, or the root, which inside a cgroup namespace is the
// container's), with the inactive file cache taken as free; the smallest
// wins. "max", missing files and a membership without a cgroup v2 line
// bound nothing.
TEST(MemoryRoom, CgroupLimitsOfTheGroupAndItsAncestors) {
  using Files = std::vector<std::pair<std::string, std::string>>;
  const unsigned long long unbounded = detail::MemoryRoom::kUnbounded;
  const std::string ownUse = "anon 300\ninactive_file 100\nactive_file 50\n";
  const struct {
    const char* name;
    const char* membership;
    Files files;
    unsigned long long room;
  } cases[] = {
      {"no limit",
       "0::/a/b\n",
       {{"a/b/memory.max", "max\n"}, {"a/b/memory.current", "600\n"}, {"a/memory.max", "max\n"}},
       unbounded},
      {"its own limit",
       "0::/a/b\n",
       {{"a/b/memory.max", "1000\n"},
        {"a/b/memory.current", "600\n"},
        {"a/b/memory.stat", ownUse},
        {"a/memory.max", "max\n"}},
       500},
      {"a tighter ancestor",
       "0::/a/b\n",
       {{"a/b/memory.max", "1000\n"},
        {"a/b/memory.current", "600\n"},
        {"a/b/memory.stat", ownUse},
        {"a/memory.max", "700\n"},
        {"a/memory.current", "650\n"}},
       50},
      {"the namespace's root",
       "0::/\n",
       {{"memory.max", "4096\n"}, {"memory.current", "1024\n"}},
       3072},
      {"more held than the limit",
       "0::/a\n",
       {{"a/memory.max", "1000\n"}, {"a/memory.current", "1200\n"}},
       0},
      {"no cgroup v2 line",
       "4:memory:/a\n1:cpu:/\n",
       {{"a/memory.max", "1000\n"}, {"a/memory.current", "600\n"}},
       unbounded},
  };
  for (const auto& c : cases) {
    const TempDir root;
    for (const auto& [file, text] : c.files) {
      const std::filesystem::path path = root / file;
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path) << text;
    }
    EXPECT_EQ(detail::MemoryRoom::cgroup(root.path(), c.membership), c.room) << c.name;
  }
}

}  // namespace
