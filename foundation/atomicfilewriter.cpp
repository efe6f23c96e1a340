// Writing a file through a temporary file and an atomic rename.
#include "foundation/atomicfilewriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <locale>
#include <random>

#include "foundation/filewriteerror.h"
#include "foundation/usageerror.h"

namespace {

const char* const kAlreadyExists = "File already exists";

// Any directory entry at the path, a dangling symbolic link included.
bool entryExists(const std::string& path) {
  struct stat entry;
  return ::lstat(path.c_str(), &entry) == 0;
}

// The temporary file lives in the target's folder, so that the final rename
// never crosses file systems. Its name is short and hidden, so that a long
// target name cannot make it exceed the name limit.
std::string randomNameIn(const std::filesystem::path& folder) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device source;
  std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
  std::string name = ".veldra-";
  for (int i = 0; i < 12; ++i) name += kLetters[pick(source)];
  return (folder / (name + ".tmp")).string();
}

// Creates a new temporary file beside `target` with O_EXCL, so that no
// existing file or planted link is ever opened. Returns the descriptor and
// stores the name in `temporary`, or returns -1 with `temporary` empty.
int createTemporaryBeside(const std::string& target, std::string& temporary) {
  std::filesystem::path folder = std::filesystem::path(target).parent_path();
  if (folder.empty()) folder = ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = randomNameIn(folder);
    const int descriptor = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      temporary = name;
      return descriptor;
    }
    if (errno != EEXIST) break;
  }
  return -1;
}

// createTemporaryBeside, after refusing an existing target when it is to be kept.
int refuseExisting(const std::string& target, const std::string& where,
                   AtomicFileWriter::Existing existing, std::string& temporary) {
  if (existing == AtomicFileWriter::Existing::Keep && entryExists(target))
    throwFileError<FileWriteError>(where, kAlreadyExists, target);
  return createTemporaryBeside(target, temporary);
}

// Syncs the folder that holds `target`, so that a rename into it survives a
// power loss: the file's data was synced before, but the directory entry
// that names it lives in the folder. A folder that cannot be opened for
// reading, or a file system that cannot sync folders, gives no stronger
// guarantee and is no failure; false with errno set when the sync fails.
bool syncFolderOf(const std::string& target) {
  std::filesystem::path folder = std::filesystem::path(target).parent_path();
  if (folder.empty()) folder = ".";
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return true;
  const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL || errno == ENOTSUP;
  const int error = errno;
  ::close(descriptor);
  errno = error;
  return synced;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& target, const std::string& where,
                                   const std::string& writeWhat, const std::string& openWhat,
                                   Existing keep)
    : target_(target),
      where_(where),
      writeWhat_(writeWhat),
      existing_(keep),
      descriptor_(refuseExisting(target, where, keep, temporary_)),
      buffer_(descriptor_),
      stream_(&buffer_) {
  if (descriptor_ < 0) throwFileError<FileWriteError>(where_, openWhat, target_);
  // Rewriting a file in place would keep its permissions; the renamed file
  // takes them over too. A failure here only leaves the umask's default.
  struct stat existing;
  if (::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    static_cast<void>(::fchmod(descriptor_, existing.st_mode & 0777));
  stream_.imbue(std::locale::classic());
}

AtomicFileWriter::AtomicFileWriter(const std::string& target, const std::string& where,
                                   const std::string& what)
    : AtomicFileWriter(target, where, what, what) {}

AtomicFileWriter::~AtomicFileWriter() {
  if (!committed_) discard();
}

std::ostream& AtomicFileWriter::stream() { return stream_; }

int AtomicFileWriter::descriptor() const { return descriptor_; }

const std::string& AtomicFileWriter::target() const { return target_; }

void AtomicFileWriter::commit() {
  if (committed_)
    throwError<UsageError>("void AtomicFileWriter::commit()", "The file was already committed");
  stream_.exceptions(std::ios::goodbit);
  // The data must be on the disk before the rename publishes it: otherwise
  // a crash could leave the target name on an empty or partial file.
  if (!stream_.flush() || ::fsync(descriptor_) != 0) fail();
  detachStream();
  const int closed = ::close(descriptor_);
  descriptor_ = -1;
  if (closed != 0) fail();
  if (!publish()) {
    if (errno == EEXIST) failExisting();
    fail();
  }
  temporary_.clear();
  committed_ = true;
  if (!syncFolderOf(target_)) throwFileError<FileWriteError>(where_, writeWhat_, target_);
}

bool AtomicFileWriter::publish() const {
  if (existing_ == Existing::Replace) return std::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a hard link also refuses
  // an existing target, and the temporary name then goes.
  if (::link(temporary_.c_str(), target_.c_str()) != 0) return false;
  ::unlink(temporary_.c_str());
  return true;
}

void AtomicFileWriter::failExisting() {
  discard();
  throwFileError<FileWriteError>(where_, kAlreadyExists, target_);
}

void AtomicFileWriter::fail() {
  discard();
  throwFileError<FileWriteError>(where_, writeWhat_, target_);
}

void AtomicFileWriter::detachStream() noexcept {
  // The descriptor number may be reused once closed: later output must go
  // nowhere (the stream turns bad) rather than into some other file.
  stream_.exceptions(std::ios::goodbit);
  stream_.rdbuf(nullptr);
}

void AtomicFileWriter::discard() noexcept {
  detachStream();
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}
