// Keeps the OpenGL driver of the test process loaded until the process
// ends, so that LeakSanitizer still sees the driver's own caches.
//
// Mesa's software driver keeps what glDrawPixels builds in static caches
// and is unloaded when the application object closes its display: its
// data is then gone, and what only the driver pointed at would be reported
// as leaked, without a stack (the frames lie in the unloaded library).
// Register the environment below in the one source of a GL test program
// that includes "support/qtapplication.h", after that include: its
// TearDown runs before the application object goes.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <string>

class GLDriverPinEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
          const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
          const std::string suffix = "_dri.so";
          if (name.size() > suffix.size() &&
              name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            // A reference never given back: the library stays mapped.
            dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
          return 0;
        },
        nullptr);
  }
};
