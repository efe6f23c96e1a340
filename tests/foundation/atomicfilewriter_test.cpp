/*
 * Tests AtomicFileWriter. A writer takes a target path, the where and what texts of its errors, an
 * optional text for a failed open and a policy for an existing target. Content goes through
 * stream() or descriptor() into a temporary file in the target's folder, and commit() renames that
 * file over the target. Scope helpers fake a full disk, change the global locale and cap the
 * address space, while child processes stand in for saves that are killed or still running. The
 * tests check the target's content and the folder's names, so any leftover temporary file makes
 * them fail.
 */
#include "foundation/atomicfilewriter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <locale>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "foundation/fileexistserror.h"
#include "foundation/filesyncerror.h"
#include "foundation/filewriteerror.h"
#include "foundation/usageerror.h"
#include "support/addressspacelimit.h"
#include "support/childprocess.h"
#include "support/expecterror.h"
#include "support/foldersyncfailure.h"
#include "support/memoryhoard.h"
#include "support/tempdir.h"
#include "support/unprivileged.h"

namespace {

// Each writer gets kWhere as its where text, and every expected error must carry it back.
const char* const kWhere = "void Caller::save(const string&) const";

std::string contentOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
}

// The names in a folder: a leftover temporary file shows up here.
std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

void expectWriteError(const std::function<void()>& action, const std::string& what,
                      const std::string& file) {
  expectFileError<FileWriteError>(action, kWhere, what, file);
}

// Decimal comma and digit grouping, so that a stream that does not use the
// classic locale prints numbers differently.
struct CommaPunct : std::numpunct<char> {
  // Under this facet 1234567.5 would print as 1,23457e+06 and 42000 as 42.000.
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

class GlobalLocaleScope {
 public:
  // locale::global returns the locale it replaces, and the destructor puts that locale back.
  explicit GlobalLocaleScope(const std::locale& locale) : previous_(std::locale::global(locale)) {}
  ~GlobalLocaleScope() { std::locale::global(previous_); }

 private:
  const std::locale previous_;
};

// Files may grow to `limit` bytes only; SIGXFSZ is ignored so that write(2)
// fails with EFBIG, as it would with ENOSPC on a full disk.
class FileSizeLimitScope {
 public:
  explicit FileSizeLimitScope(rlim_t limit) {
    // Only the soft limit is lowered and the hard limit is kept, so the destructor can raise the
    // limit back without privileges.
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous_;
    limited.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimitScope() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_;
  sighandler_t previousHandler_;
};

TEST(AtomicFileWriter, CommitPublishesTheContent) {
  const TempDir dir;
  const std::string target = dir / "shape.cv";
  {
    const GlobalLocaleScope commaLocale(std::locale(std::locale::classic(), new CommaPunct));
    AtomicFileWriter writer(target, kWhere, "Cannot write file");
    EXPECT_EQ(writer.target(), target);
    // The expected content shows that the writer's stream ignores the comma locale set as global
    // just above.
    writer.stream() << "# 6\n" << 1234567.5 << ' ' << 42000 << '\n';
    // Until commit, the content exists only in the temporary file.
    EXPECT_FALSE(std::filesystem::exists(target)) << "visible before commit";
    writer.commit();
  }
  EXPECT_EQ(contentOf(target), "# 6\n1.23457e+06 42000\n");
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"shape.cv"});
}

TEST(AtomicFileWriter, ReplacesAnOldFileKeepingItsPermissions) {
  const TempDir dir;
  const std::string target = dir / "stack.sdf";
  // The old content is longer than the new, so any tail left from it would show.
  writeFile(target, "old content that is longer than the new one\n");
  // The new file must take over 0640 even though its content reaches the target through the
  // temporary file.
  std::filesystem::permissions(target, std::filesystem::perms(0640));

  AtomicFileWriter writer(target, kWhere, "Cannot write file");
  writer.stream() << "new\n";
  writer.commit();

  EXPECT_EQ(contentOf(target), "new\n");
  EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"stack.sdf"});
}

TEST(AtomicFileWriter, LargeContentCrossesTheBufferIntact) {
  const TempDir dir;
  const std::string target = dir / "big.txt";
  std::string content;
  // Digits 0 to 49999 make 238,890 characters plus 50,000 newlines, 288,890 bytes in all, written
  // through the stream in one insertion.
  for (int i = 0; i < 50000; ++i) content += std::to_string(i) + '\n';

  AtomicFileWriter writer(target, kWhere, "Cannot write file");
  writer.stream() << content;
  writer.commit();
  EXPECT_EQ(contentOf(target), content);
}

TEST(AtomicFileWriter, MissingFolderFailsOnOpen) {
  const TempDir dir;
  const std::string target = dir / "missing/shape.cv";
  expectWriteError(
      [&] {
        // The fourth argument is the text a failed open reports, and nothing at all is created in
        // the folder.
        AtomicFileWriter(target, kWhere, "Cannot write file", "Cannot open file for writing");
      },
      "Cannot open file for writing", target);
  EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST(AtomicFileWriter, ReadOnlyFolderFailsOnOpen) {
  // Run without privileges, since a privileged process may write into a 0555 folder.
  runUnprivileged([] {
    const TempDir dir;
    const std::string target = dir / "shape.cv";
    writeFile(target, "old");
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0555));
    // Without a fourth argument, a failed open reports the write text.
    expectWriteError([&] { AtomicFileWriter(target, kWhere, "Cannot write file"); },
                     "Cannot write file", target);
    EXPECT_EQ(contentOf(target), "old");
  });
}

// Each way commit() can fail keeps the old file and leaves no temporary file.
TEST(AtomicFileWriter, FailedCommitKeepsTheOldFile) {
  const struct {
    const char* name;
    bool diskFull;
    std::function<void(std::ostream&)> write;
  } cases[] = {
      {"stream error", false, [](std::ostream& out) { out.setstate(std::ios::badbit); }},
      {"disk full while writing", true, [](std::ostream& out) { out << std::string(200000, 'x'); }},
      // The caller's mask must not turn commit's failure into ios_base::failure.
      {"disk full on the last flush, exception mask set", true,
       [](std::ostream& out) {
         out.exceptions(std::ios::badbit | std::ios::failbit);
         out << std::string(10000, 'x');
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::string target = dir / "shape.cv";
    writeFile(target, "old");
    AtomicFileWriter writer(target, kWhere, "Cannot write file");
    {
      std::optional<FileSizeLimitScope> limit;
      // A 4096-byte limit is far below the 200000 and 10000 bytes that the disk-full cases write.
      if (c.diskFull) limit.emplace(4096);
      c.write(writer.stream());
      // commit is called inside the scope so that the limit still holds while the remaining bytes
      // are flushed.
      expectWriteError([&] { writer.commit(); }, "Cannot write file", target);
    }
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"shape.cv"});
    writer.stream() << "ignored";
    EXPECT_FALSE(writer.stream()) << "the stream must not write after a failure";
  }
}

TEST(AtomicFileWriter, RefusedRenameKeepsTheTarget) {
  const TempDir dir;
  const std::string target = dir / "folder";
  // The target is a non-empty folder, so renaming a file over it fails, and the folder keeps the
  // file inside it.
  std::filesystem::create_directory(target);
  writeFile(target + "/inside", "kept");

  AtomicFileWriter writer(target, kWhere, "Cannot write file");
  writer.stream() << "content";
  expectWriteError([&] { writer.commit(); }, "Cannot write file", target);
  EXPECT_EQ(contentOf(target + "/inside"), "kept");
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"folder"});
}

TEST(AtomicFileWriter, AbandonedWriterRemovesItsTemporaryFile) {
  const TempDir dir;
  const std::string target = dir / "shape.cv";
  writeFile(target, "old");
  try {
    AtomicFileWriter writer(target, kWhere, "Cannot write file");
    writer.stream() << "partial";
    // The writer is destroyed during unwinding without a commit, which must remove its temporary
    // file and leave the old content.
    throw UsageError();
  } catch (const UsageError&) {
  }
  EXPECT_EQ(contentOf(target), "old");
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"shape.cv"});
}

// The descriptors this process holds open.
std::size_t openDescriptors() {
  // The iterator holds its own descriptor open while counting, once in each count, so two counts
  // of the same state agree.
  return static_cast<std::size_t>(std::distance(
      std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

// A writer refused the memory for its buffer, once its temporary file
// exists, removes that file and closes its descriptors like any writer
// that fails.
TEST(AtomicFileWriter, AWriterRefusedItsBufferLeavesNoTemporaryFile) {
  if (!AddressSpaceLimit::failedAllocationsThrow())
    GTEST_SKIP() << "this build's allocator ends the process on a refused allocation";
  const TempDir dir;
  const std::string target = dir / "shape.cv";
  writeFile(target, "old");
  const std::size_t descriptors = openDescriptors();
  bool refused = false;
  {
    // 64 << 20 caps the address space at 67,108,864 bytes.
    const AddressSpaceLimit limit(std::uint64_t(64) << 20);
    MemoryHoard hoard;
    // With the hoard taken, the writer's constructor must throw bad_alloc.
    hoard.take();
    try {
      AtomicFileWriter writer(target, kWhere, "Cannot write file");
    } catch (const std::bad_alloc&) {
      refused = true;
    }
  }
  EXPECT_TRUE(refused);
  EXPECT_EQ(contentOf(target), "old");
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"shape.cv"});
  // Finding as many descriptors as before shows that the refused writer closed what it had opened.
  EXPECT_EQ(openDescriptors(), descriptors);
}

TEST(AtomicFileWriter, SecondCommitIsAUsageError) {
  const TempDir dir;
  AtomicFileWriter writer(dir / "a.txt", kWhere, "Cannot write file");
  writer.stream() << "a";
  writer.commit();
  // A second commit throws UsageError, and writes made after a commit never reach the target.
  EXPECT_THROW(writer.commit(), UsageError);
  writer.stream() << "late";
  EXPECT_EQ(contentOf(dir / "a.txt"), "a");
}

TEST(AtomicFileWriter, KeptTargetIsRefusedBeforeAnythingIsWritten) {
  const TempDir dir;
  const std::string file = dir / "old.vm";
  const std::string link = dir / "dangling.vm";
  writeFile(file, "old");
  // A dangling link counts as an existing target for Keep, although what it names does not exist.
  std::filesystem::create_symlink(dir / "nowhere", link);
  for (const std::string& target : {file, link}) {
    SCOPED_TRACE(target);
    expectFileError<FileExistsError>(
        [&] {
          AtomicFileWriter(target, kWhere, "Cannot write file", "Cannot open file for writing",
                           AtomicFileWriter::Existing::Keep);
        },
        kWhere, "File already exists", target);
  }
  EXPECT_EQ(contentOf(file), "old");
  // The parentheses keep the braced list's comma out of the macro's arguments.
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"old.vm", "dangling.vm"}));
}

TEST(AtomicFileWriter, KeptTargetThatAppearsMeanwhileSurvivesTheCommit) {
  const TempDir dir;
  const std::string target = dir / "new.vm";
  AtomicFileWriter writer(target, kWhere, "Cannot write file", "Cannot open file for writing",
                          AtomicFileWriter::Existing::Keep);
  writer.stream() << "mine";
  // Another writer creates the target between construction and commit; with Keep, the commit
  // refuses and its temporary file goes.
  writeFile(target, "theirs");
  expectFileError<FileExistsError>([&] { writer.commit(); }, kWhere, "File already exists", target);
  EXPECT_EQ(contentOf(target), "theirs");
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"new.vm"});

  // A Keep writer whose target never appears commits as usual.
  const std::string fresh = dir / "fresh.vm";
  AtomicFileWriter second(fresh, kWhere, "Cannot write file", "Cannot open file for writing",
                          AtomicFileWriter::Existing::Keep);
  second.stream() << "mine";
  second.commit();
  EXPECT_EQ(contentOf(fresh), "mine");
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"new.vm", "fresh.vm"}));
}

// The sync of the folder comes after the rename: when it fails, the new
// file stands, and the caller must be able to tell that from a failed save.
TEST(AtomicFileWriter, FailedFolderSyncLeavesTheNewFilePublished) {
  const TempDir dir;
  const std::string target = dir / "stack.sdf";
  writeFile(target, "old");
  AtomicFileWriter writer(target, kWhere, "Cannot write file");
  writer.stream() << "new";
  {
    const FolderSyncFailure syncFails;
    // The failed folder sync throws FileSyncError, yet the new content still stands in the target.
    expectFileError<FileSyncError>([&] { writer.commit(); }, kWhere, "Cannot write file", target);
  }
  EXPECT_EQ(contentOf(target), "new");
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"stack.sdf"});
}

// The names of `after` that `before` lacks.
std::set<std::string> addedNames(const std::set<std::string>& before,
                                 const std::set<std::string>& after) {
  std::set<std::string> added;
  for (const std::string& name : after)
    if (before.count(name) == 0) added.insert(name);
  return added;
}

// A save of `target` killed while writing; the names it left in `folder`.
std::set<std::string> killedSave(const std::string& target, const std::string& folder) {
  const std::set<std::string> before = namesIn(folder);
  // runInChild reports a child killed by SIGKILL as -SIGKILL.
  EXPECT_EQ(runInChild([&] {
              AtomicFileWriter writer(target, kWhere, "Cannot write file");
              // The flush puts the partial content into the temporary file before SIGKILL ends the
              // child without running the writer's destructor.
              writer.stream() << "partial" << std::flush;
              ::raise(SIGKILL);
              return 0;
            }),
            -SIGKILL);
  return addedNames(before, namesIn(folder));
}

// A writer in another process, stopped between writing and committing
// until release() lets it commit.
class StoppedWriter {
 public:
  explicit StoppedWriter(const std::string& target) {
    int toChild[2];
    int fromChild[2];
    // Two pipes are used: toChild carries the release byte, and fromChild carries the child's
    // signal that it has written.
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) throw std::runtime_error("pipe");
    child_ = ::fork();
    if (child_ == 0) {
      ::close(toChild[1]);
      ::close(fromChild[0]);
      char signal = 'w';
      AtomicFileWriter writer(target, kWhere, "Cannot write file");
      writer.stream() << "theirs" << std::flush;
      // The child exits with 2 when the handshake breaks, 1 when commit throws FileWriteError and
      // 0 when it commits.
      if (::write(fromChild[1], &signal, 1) != 1 || ::read(toChild[0], &signal, 1) != 1) ::_exit(2);
      try {
        writer.commit();
      } catch (const FileWriteError&) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    toChild_ = toChild[1];
    char signal = 0;
    // The parent closed its copy of the child's write end, so this read gets end of file instead
    // of blocking if the child exits before signalling.
    ready_ = ::read(fromChild[0], &signal, 1) == 1;
    ::close(fromChild[0]);
  }
  ~StoppedWriter() {
    // A writer that was never released is released here, so the child is not left waiting and is
    // reaped.
    if (toChild_ >= 0) release();
  }
  StoppedWriter(const StoppedWriter&) = delete;
  StoppedWriter& operator=(const StoppedWriter&) = delete;

  // Whether the writer had written when it stopped.
  bool ready() const { return ready_; }
  // Lets it commit; its exit status (0 when the commit succeeded).
  int release() {
    const char signal = 'c';
    // Closing the pipe after the byte also ends the child's read if the byte was not sent, so
    // waitpid cannot hang on a child that is still waiting.
    const bool sent = ::write(toChild_, &signal, 1) == 1;
    ::close(toChild_);
    toChild_ = -1;
    int status = 0;
    ::waitpid(child_, &status, 0);
    // The result is -1 when the byte was not sent or the child did not exit normally.
    return sent && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t child_ = -1;
  int toChild_ = -1;
  bool ready_ = false;
};

// A save removes what killed saves of the same file left behind, and
// nothing else: neither the leftovers of another file, nor a file that
// only looks like one, nor the file of a writer still at work.
TEST(AtomicFileWriter, CommitRemovesTheLeftoversOfKilledSavesOfItsTarget) {
  const TempDir dir;
  const std::string target = dir / "stack.sdf";
  writeFile(target, "old");
  // A file whose name only looks like a temporary file must survive the commit.
  writeFile(dir / ".veldra-notes.tmp", "not a temporary file");
  const std::set<std::string> killed = killedSave(target, dir.path());
  const std::set<std::string> ofOtherFile = killedSave(dir / "other.sdf", dir.path());
  const std::set<std::string> beforeLive = namesIn(dir.path());
  // The live writer has written and is waiting, so its temporary file belongs to a save still at
  // work.
  StoppedWriter live(target);
  ASSERT_TRUE(live.ready());
  const std::set<std::string> ofLive = addedNames(beforeLive, namesIn(dir.path()));
  // Each save leaves exactly one name, and the commit below is checked against these names.
  ASSERT_EQ(killed.size(), 1u);
  ASSERT_EQ(ofOtherFile.size(), 1u);
  ASSERT_EQ(ofLive.size(), 1u);

  AtomicFileWriter writer(target, kWhere, "Cannot write file");
  writer.stream() << "new";
  writer.commit();
  EXPECT_EQ(contentOf(target), "new");
  // Only the killed save's leftover of this target is gone; the other target's leftover, the
  // look-alike file and the live writer's file remain.
  std::set<std::string> expected = {"stack.sdf", ".veldra-notes.tmp", *ofOtherFile.begin(),
                                    *ofLive.begin()};
  EXPECT_EQ(namesIn(dir.path()), expected);

  // The live writer's later commit still succeeds and replaces the new content with its own.
  EXPECT_EQ(live.release(), 0) << "the live writer's commit failed";
  EXPECT_EQ(contentOf(target), "theirs");
  // Its temporary file is then gone too.
  expected.erase(*ofLive.begin());
  EXPECT_EQ(namesIn(dir.path()), expected);
}

// What a library writing through the descriptor does: write, seek back,
// read and rewrite a header.
TEST(AtomicFileWriter, DescriptorWritesArePublished) {
  const TempDir dir;
  const std::string target = dir / "image.tif";
  writeFile(target, "old");
  AtomicFileWriter writer(target, kWhere, "Cannot write file");
  // descriptor() gives the temporary file's descriptor, for a library that writes through it.
  const int fd = writer.descriptor();
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "header body", 11), 11);
  char first[6] = {};
  // pread and pwrite work at offset 0 without moving the file position, as a header rewrite needs.
  ASSERT_EQ(::pread(fd, first, 6, 0), 6);
  EXPECT_EQ(std::string(first, 6), "header");
  ASSERT_EQ(::pwrite(fd, "HEADER", 6, 0), 6);
  // Writes through the descriptor stay unseen in the target until commit.
  EXPECT_EQ(contentOf(target), "old");
  writer.commit();
  EXPECT_EQ(writer.descriptor(), -1);
  EXPECT_EQ(contentOf(target), "HEADER body");
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"image.tif"});
}

}  // namespace
