// Fuzzes the reading of stack description files, in an empty folder of
// their own since statements name image files beside them. Every input
// must read without crash, hang or leak; a stack that read without fatal
// error and that the writer accepts must read back from its new file
// without a single rejected statement.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/exception.h"
#include "fuzzfile.h"
#include "stack/stack.h"
#include "stack/stackreader.h"
#include "stack/stackwriter.h"
#include "tests/support/scratchfolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFolder folder;
  static FuzzFile input(".sdf", folder.path().c_str());
  const std::string& file = input.write(data, size);
  Stack stack;
  StackReader reader;
  if (!reader.read(stack, file)) std::abort();
  if (reader.getNumFatalErrors() > 0) return 0;
  const std::string again = folder.path() + "/again.sdf";
  try {
    StackWriter().write(stack, again);
  } catch (const Exception&) {
    return 0;
  }
  Stack copy;
  if (!reader.read(copy, again)) std::abort();
  if (!reader.getLog().empty() || reader.getNumFatalErrors() > 0) std::abort();
  return 0;
}
