// A write-only stream buffer over a POSIX file descriptor.
#include "foundation/filedescriptorbuffer.h"

#include <unistd.h>

#include <cerrno>

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

}  // namespace

FileDescriptorBuffer::FileDescriptorBuffer(int descriptor)
    : descriptor_(descriptor), buffer_(kBufferSize) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

FileDescriptorBuffer::int_type FileDescriptorBuffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int FileDescriptorBuffer::sync() { return drain() ? 0 : -1; }

bool FileDescriptorBuffer::drain() {
  const char* next = pbase();
  while (next < pptr()) {
    const ssize_t written = ::write(descriptor_, next, static_cast<std::size_t>(pptr() - next));
    if (written < 0 && errno == EINTR) continue;
    // write(2) returns 0 only for a zero count, so 0 here is treated as a
    // failure rather than a reason to spin.
    if (written <= 0) return false;
    next += written;
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return true;
}
