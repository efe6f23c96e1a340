// Writing a file through a temporary file and an atomic rename.
#include "foundation/atomicfilewriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <locale>
#include <random>
#include <utility>

#include "foundation/fileexistserror.h"
#include "foundation/filesyncerror.h"
#include "foundation/filewriteerror.h"
#include "foundation/usageerror.h"

namespace {

const char* const kAlreadyExists = "File already exists";

// Any directory entry at the path, a dangling symbolic link included.
bool entryExists(const std::string& path) {
  struct stat entry;
  return ::lstat(path.c_str(), &entry) == 0;
}

const char kTemporaryStart[] = ".veldra-";
const char kTemporaryEnd[] = ".tmp";
constexpr int kRandomLetters = 12;

std::string folderOf(const std::string& target) {
  const std::filesystem::path folder = std::filesystem::path(target).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

// The temporary files live in the target's folder, so that the final rename
// never crosses file systems. Their names are short and hidden, so that a
// long target name cannot make them exceed the name limit, and start with
// a hash of the target's name (64-bit FNV-1a, the same on every machine),
// so that a later writer of the same target knows them.
std::string temporaryPrefixOf(const std::string& target) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : std::filesystem::path(target).filename().string()) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return kTemporaryStart + std::string(digits) + "-";
}

std::string randomNameIn(const std::string& folder, const std::string& prefix) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device source;
  std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
  std::string name = prefix;
  for (int i = 0; i < kRandomLetters; ++i) name += kLetters[pick(source)];
  return folder + "/" + name + kTemporaryEnd;
}

bool isLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether `name` is that of a temporary file of the target whose names
// start with `prefix`.
bool isTemporaryName(const char* name, const std::string& prefix) {
  if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) return false;
  const char* const letters = name + prefix.size();
  for (int i = 0; i < kRandomLetters; ++i)
    if (!isLetterOrDigit(letters[i])) return false;
  return std::strcmp(letters + kRandomLetters, kTemporaryEnd) == 0;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Locks a new temporary file for its writer. False when a sweep locked it
// first: the sweep removes it, and the writer must draw another name. A
// file system without locks gives the writer its file unlocked.
bool claimTemporary(int descriptor, const std::string& name) {
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
  // A sweep may have locked, removed and let go of the file between its
  // creation and the lock.
  struct stat opened;
  struct stat named;
  return ::fstat(descriptor, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 &&
         sameFile(opened, named);
}

// Creates a new temporary file beside the target with O_EXCL, so that no
// existing file or planted link is ever opened, and locks it. Returns the
// descriptor and stores the name in `temporary`, or returns -1 with
// `temporary` empty.
int createTemporaryIn(const std::string& folder, const std::string& prefix,
                      std::string& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = randomNameIn(folder, prefix);
    const int descriptor = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      if (errno != EEXIST) break;
      continue;
    }
    if (claimTemporary(descriptor, name)) {
      // Moved, not copied: nothing may fail once the file exists.
      temporary = std::move(name);
      return descriptor;
    }
    ::close(descriptor);
  }
  return -1;
}

// Removes the file `name` of the folder when no writer holds it: a shared
// lock is refused while a writer holds its exclusive one, and needs no
// write access (which network file systems ask for an exclusive lock).
void removeIfAbandoned(int folder, const char* name) noexcept {
  const int descriptor =
      ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return;
  struct stat opened;
  struct stat named;
  if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
      ::flock(descriptor, LOCK_SH | LOCK_NB) == 0 &&
      ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named))
    ::unlinkat(folder, name, 0);
  ::close(descriptor);
}

// Removes the temporary files of killed writers whose names start with
// `prefix` (see the header for the rule). Nothing is reported: what cannot
// be removed stays.
void sweepLeftovers(const std::string& folder, const std::string& prefix) noexcept {
  DIR* const entries = ::opendir(folder.c_str());
  if (entries == nullptr) return;
  const int descriptor = ::dirfd(entries);
  while (const dirent* const entry = ::readdir(entries))
    if (isTemporaryName(entry->d_name, prefix)) removeIfAbandoned(descriptor, entry->d_name);
  ::closedir(entries);
}

// createTemporaryIn, after refusing an existing target when it is to be kept.
int refuseExisting(const std::string& target, const std::string& where,
                   AtomicFileWriter::Existing existing, const std::string& folder,
                   const std::string& prefix, std::string& temporary) {
  if (existing == AtomicFileWriter::Existing::Keep && entryExists(target))
    throwFileError<FileExistsError>(where, kAlreadyExists, target);
  return createTemporaryIn(folder, prefix, temporary);
}

// Syncs the target's folder, so that a rename into it survives a
// power loss: the file's data was synced before, but the directory entry
// that names it lives in the folder. A folder that cannot be opened for
// reading, or a file system that cannot sync folders, gives no stronger
// guarantee and is no failure; false with errno set when the sync fails.
bool syncFolder(const std::string& folder) {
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
      folder_(folderOf(target)),
      temporaryPrefix_(temporaryPrefixOf(target)),
      descriptor_(refuseExisting(target, where, keep, folder_, temporaryPrefix_, temporary_)),
      lockHolder_(descriptor_ < 0 ? -1 : ::fcntl(descriptor_, F_DUPFD_CLOEXEC, 0)),
      stream_(nullptr) {
  if (descriptor_ < 0) throwFileError<FileWriteError>(where_, openWhat, target_);
  // Without its second descriptor the lock would end with the first, which
  // commit() closes before the rename: a sweep could then take the file.
  if (lockHolder_ < 0) {
    discard();
    throwFileError<FileWriteError>(where_, openWhat, target_);
  }
  try {
    buffer_.emplace(descriptor_);
    stream_.rdbuf(&*buffer_);
    stream_.imbue(std::locale::classic());
  } catch (...) {
    // Memory refused once the temporary file exists: the destructor will
    // not run, so the file goes here, as after any other failure.
    discard();
    throw;
  }
  // Rewriting a file in place would keep its permissions; the renamed file
  // takes them over too. A failure here only leaves the umask's default.
  struct stat existing;
  if (::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    static_cast<void>(::fchmod(descriptor_, existing.st_mode & 0777));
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
  releaseLock();
  sweepLeftovers(folder_, temporaryPrefix_);
  if (!syncFolder(folder_)) throwFileError<FileSyncError>(where_, writeWhat_, target_);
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
  throwFileError<FileExistsError>(where_, kAlreadyExists, target_);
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
  releaseLock();
}

void AtomicFileWriter::releaseLock() noexcept {
  if (lockHolder_ >= 0) ::close(lockHolder_);
  lockHolder_ = -1;
}
