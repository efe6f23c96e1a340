// One open TIFF file of libtiff, closed when the handle goes, with the
// library's messages kept per handle.
//
// Internal to image/.
#pragma once

#include <tiffio.h>

#include <string>

namespace detail {

// libtiff's messages go to handlers of this handle (they return 1, so the
// process-wide handlers stay silent and no global state is shared between
// threads); the last error or warning text is kept. Library allocations
// are capped so that a forged file cannot make it allocate gigabytes.
// Neither copied nor moved: libtiff holds the address of the message.
class TiffHandle {
 public:
  // Opens `path` for reading; get() is null when the library refused it.
  explicit TiffHandle(const std::string& path);
  // Opens a new TIFF for writing over the open descriptor `fd`, which the
  // handle uses but never closes; `name` appears in messages only.
  TiffHandle(int fd, const std::string& name);
  ~TiffHandle();
  TiffHandle(const TiffHandle&) = delete;
  TiffHandle& operator=(const TiffHandle&) = delete;

  TIFF* get() const { return tif_; }
  // The last message of the library, empty when there was none.
  const std::string& message() const { return message_; }
  // Flushes pending writes and the directory; false on a write error.
  bool flush();

 private:
  static TIFFOpenOptions* options(std::string* message);

  std::string message_;
  TIFF* tif_ = nullptr;
};

}  // namespace detail
