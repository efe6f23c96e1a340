// Stacks whose description file a test writes and compares byte for byte:
// sections on one written image, and the file text of a stack as it
// stands.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "stack/stack.h"
#include "stack/stackwriter.h"
#include "support/stackfixtures.h"

// Appends `count` sections named prefix + "0", prefix + "1", ..., each
// showing the same written 8-bit image of width x height pixels (pixel
// size 1), at depths 0, 1, 2, ...
inline void appendImageSections(Stack& stack, const std::string& imagePath, int count,
                                int width = 64, int height = 64, const std::string& prefix = "s") {
  const ImageSourceFile source = imageSource(imagePath, width, height);
  for (int k = 0; k < count; ++k) {
    StackSlice& slice = appendSlice(stack, &source);
    slice.setName(prefix + std::to_string(k));
    slice.setAbsolutePosition(static_cast<float>(k));
  }
}

// The bytes of a file.
inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The description file StackWriter writes for the stack now, as bytes
// (written to `path`).
inline std::string stackFileText(const Stack& stack, const std::string& path) {
  StackWriter().write(stack, path);
  return fileText(path);
}
