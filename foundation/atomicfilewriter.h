// AtomicFileWriter: writes a file through a temporary file in the same
// folder, so that the file named is either the complete new content or,
// after any failure, left exactly as it was.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "foundation/filedescriptorbuffer.h"

// Usage: construct with the target, write to stream(), call commit().
//
// The constructor creates a new, uniquely named temporary file beside the
// target, exclusively (an existing file is never opened), with the existing
// target's permission bits or else the usual 0666 filtered by the umask.
// stream() writes to it with the classic "C" locale. commit() checks the
// stream, flushes, closes and fsyncs the temporary file, renames it over
// the target and fsyncs the folder, so that after a power loss the target
// holds the new content once commit() has returned; a symbolic link at the
// target is replaced, not followed. Every writer of the libraries saves
// through this class.
//
// Every failure (folder missing or read-only, write error, disk full,
// rename refused) throws FileWriteError with the caller's where text, the
// caller's what text and the target as its file; the temporary file is
// removed and an existing target is untouched. The one exception is a
// failed sync of the folder after the rename: it throws FileSyncError (a
// FileWriteError with the same texts), and the new content then already
// stands under the target name. Memory refused to the constructor leaves
// as std::bad_alloc, with no temporary file left behind either. A writer
// destroyed without commit() (for instance while an exception unwinds)
// removes its temporary file and never throws. The stream's exception
// mask is the caller's business while writing; commit() and the
// destructor clear it. After commit() or a failure the stream is bad and
// writes nothing.
//
// Leftovers of killed writers: a process killed while writing cannot remove
// its temporary file, so commit(), once the new content stands under the
// target name, removes the temporary files that earlier writers of the same
// target left behind. The temporary files of a target are named ".veldra-"
// + 16 hexadecimal digits (a hash of the target's file name) + "-" + 12
// letters or digits drawn at random + ".tmp"; the sweep looks at that
// pattern only, so the files of other targets, and any other file, are
// never touched. A writer holds an exclusive flock(2) lock on its temporary
// file from its creation until the file has been renamed or removed; the
// lock goes with the process however it ends (or with the last process that
// shares its descriptor). The sweep removes a file of the pattern only when
// it is a regular file on which it obtains a shared lock at once, so never
// one a live writer holds; a writer whose new file a sweep locked first
// leaves that name to the sweep and draws another. (A process id in the
// name would not do: ids are reused, and a shared folder is written from
// several machines.) A file that cannot be opened, locked (no flock on the
// file system) or checked stays. On a network folder this holds as far as
// flock locks reach every machine that saves there (NFS passes them to the
// server unless mounted with local_lock): a live writer's file removed by a
// machine that cannot see its lock makes that writer's commit() fail, its
// target untouched. The sweep reads the folder once per commit(), which
// costs about as much as listing it.
//
// With Existing::Keep a file already at the target is never replaced: the
// constructor refuses any directory entry at the target (a dangling link
// included) before creating anything, and commit() publishes with a rename
// that refuses to replace, so a file that appeared meanwhile is kept too.
// Both throw FileExistsError "File already exists".
//
// A library that writes through a file descriptor of its own (libtiff)
// writes to descriptor() instead of stream(): the two must not be mixed.
class AtomicFileWriter {
 public:
  // What commit() does with a file already at the target.
  enum class Existing { Replace, Keep };

  // `openWhat` is thrown when the temporary file cannot be created,
  // `writeWhat` when writing, flushing, syncing or renaming fails.
  AtomicFileWriter(const std::string& target, const std::string& where,
                   const std::string& writeWhat, const std::string& openWhat,
                   Existing existing = Existing::Replace);
  // The same what text for every failure.
  AtomicFileWriter(const std::string& target, const std::string& where, const std::string& what);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  std::ostream& stream();
  // The temporary file, open for reading and writing at offset 0; -1 after
  // commit() or a failure. The writer keeps it: never close it.
  int descriptor() const;
  const std::string& target() const;

  // Publishes the written content under the target name. A second call
  // throws UsageError "The file was already committed".
  void commit();

 private:
  [[noreturn]] void fail();
  [[noreturn]] void failExisting();
  // Renames the temporary file to the target; false with errno set.
  bool publish() const;
  void detachStream() noexcept;
  // Removes the temporary file, then lets its lock go.
  void discard() noexcept;
  void releaseLock() noexcept;

  const std::string target_;
  const std::string where_;
  const std::string writeWhat_;
  const Existing existing_;
  // The target's folder, and the start of its temporary files' names.
  const std::string folder_;
  const std::string temporaryPrefix_;
  std::string temporary_;  // empty once renamed or removed
  int descriptor_;         // -1 once closed
  // A second descriptor of the temporary file, which keeps its lock while
  // commit() closes descriptor_ and renames; -1 once the name is gone.
  int lockHolder_;
  // Made once the temporary file exists, so that a refused allocation can
  // still remove it.
  std::optional<FileDescriptorBuffer> buffer_;
  std::ostream stream_;
  bool committed_ = false;
};
