// Opening TIFF files with per-handle messages and a memory cap.
#include "image/tiffhandle.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace detail {

namespace {

// No single library allocation above 256 MiB: twice the largest strip
// that a scanline reader of the largest allowed image needs.
constexpr tmsize_t kMaxLibraryAllocation = tmsize_t(256) << 20;

// The text is formatted into a 512-byte buffer, so longer text is cut. It replaces the kept
// message, with a "module: " prefix when the module is non-empty. Returning 1 marks the message as
// handled.
int keepMessage(TIFF*, void* user, const char* module, const char* format, va_list arguments) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  auto* message = static_cast<std::string*>(user);
  *message = module != nullptr && *module != '\0' ? std::string(module) + ": " + text : text;
  return 1;
}

// Used with unique_ptr so the options are freed on every path once the open call returns.
struct OptionsDeleter {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// The client procedures of a descriptor that libtiff must not close.
int descriptorOf(thandle_t handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle)); }

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size) {
  return ::read(descriptorOf(handle), buffer, static_cast<size_t>(size));
}

tmsize_t writeProc(thandle_t handle, void* buffer, tmsize_t size) {
  const char* bytes = static_cast<const char*>(buffer);
  tmsize_t done = 0;
  while (done < size) {
    // Partial writes loop until size bytes are done. A failure after some bytes reports the count
    // done; a failure before any reports -1.
    const ssize_t n = ::write(descriptorOf(handle), bytes + done, static_cast<size_t>(size - done));
    if (n <= 0) return done > 0 ? done : -1;
    done += n;
  }
  return done;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
  const off_t at = ::lseek(descriptorOf(handle), static_cast<off_t>(offset), whence);
  return at < 0 ? static_cast<toff_t>(-1) : static_cast<toff_t>(at);
}

// Closing does nothing, so the descriptor stays open for its owner after TIFFClose.
int closeProc(thandle_t) { return 0; }

toff_t sizeProc(thandle_t handle) {
  struct stat status;
  // A failed fstat reports size 0.
  return ::fstat(descriptorOf(handle), &status) == 0 ? static_cast<toff_t>(status.st_size) : 0;
}

// Returning 0 declines mapping, so the file is accessed through readProc and seekProc.
int mapProc(thandle_t, void**, toff_t*) { return 0; }

void unmapProc(thandle_t, void*, toff_t) {}

}  // namespace

TIFFOpenOptions* TiffHandle::options(std::string* message) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibraryAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options, keepMessage, message);
  TIFFOpenOptionsSetWarningHandlerExtR(options, keepMessage, message);
  return options;
}

TiffHandle::TiffHandle(const std::string& path) {
  // message_ is declared before tif_, so the string whose address the handlers keep already exists
  // here.
  const std::unique_ptr<TIFFOpenOptions, OptionsDeleter> opened(options(&message_));
  tif_ = TIFFOpenExt(path.c_str(), "r", opened.get());
}

TiffHandle::TiffHandle(int fd, const std::string& name) {
  const std::unique_ptr<TIFFOpenOptions, OptionsDeleter> opened(options(&message_));
  // The descriptor travels inside the handle pointer value through intptr_t, and descriptorOf
  // recovers it.
  tif_ = TIFFClientOpenExt(
      name.c_str(), "w", reinterpret_cast<thandle_t>(static_cast<intptr_t>(fd)), readProc,
      writeProc, seekProc, closeProc, sizeProc, mapProc, unmapProc, opened.get());
}

TiffHandle::~TiffHandle() {
  // tif_ is null when the open failed, so only an opened file is closed.
  if (tif_ != nullptr) TIFFClose(tif_);
}

// A handle that never opened also gives false.
bool TiffHandle::flush() { return tif_ != nullptr && TIFFFlush(tif_) == 1; }

}  // namespace detail
