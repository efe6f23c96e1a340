// FileDescriptorBuffer: a write-only stream buffer over an open POSIX file
// descriptor, so that a stream can write to a file created with flags that
// the standard file streams cannot express (such as O_EXCL).
#pragma once

#include <streambuf>
#include <vector>

// Collects output in a 64 KiB buffer and hands it to write(2) when the
// buffer is full and on sync() (std::ostream::flush). A failed or short
// write that cannot be completed makes overflow() return EOF and sync()
// return -1, which the stream turns into badbit; nothing is retried after
// that except interrupted calls. The descriptor is not owned: whoever
// opened it closes it, after the last flush. Destruction does not flush.
class FileDescriptorBuffer : public std::streambuf {
 public:
  explicit FileDescriptorBuffer(int descriptor);
  FileDescriptorBuffer(const FileDescriptorBuffer&) = delete;
  FileDescriptorBuffer& operator=(const FileDescriptorBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  // Writes out the pending bytes; false on any write error.
  bool drain();

  const int descriptor_;
  std::vector<char> buffer_;
};
