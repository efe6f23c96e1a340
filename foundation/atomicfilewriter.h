// AtomicFileWriter: writes a file through a temporary file in the same
// folder, so that the file named is either the complete new content or,
// after any failure, left exactly as it was.
#pragma once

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
// failed sync of the folder after the rename: it is reported the same
// way, but the new content then already stands under the target name. A writer destroyed without
// commit() (for instance while an exception unwinds) removes its temporary
// file and never throws. The stream's exception mask is the caller's
// business while writing; commit() and the destructor clear it. After
// commit() or a failure the stream is bad and writes nothing.
//
// With Existing::Keep a file already at the target is never replaced: the
// constructor refuses any directory entry at the target (a dangling link
// included) before creating anything, and commit() publishes with a rename
// that refuses to replace, so a file that appeared meanwhile is kept too.
// Both throw FileWriteError "File already exists".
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
  void discard() noexcept;

  const std::string target_;
  const std::string where_;
  const std::string writeWhat_;
  const Existing existing_;
  std::string temporary_;  // empty once renamed or removed
  int descriptor_;         // -1 once closed
  FileDescriptorBuffer buffer_;
  std::ostream stream_;
  bool committed_ = false;
};
