// Stacks of synthetic sections opened in the program's stack server, for
// the registration window's tests and benchmarks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/vdxstack.h"
#include "app/core/vdxstackserver.h"
#include "support/registrationsections.h"
#include "support/stackfixtures.h"

// Section k is the shape moved by motions[k], written as "<folder>/s<k>.tif"
// and named "s<k>", with pixels of pw x ph; the stack is named "aligned".
inline VDXStack& openShapeStack(const std::string& folder, const std::vector<SectionMotion>& motions,
                                int width, int height, double pw = 1.0, double ph = 1.0,
                                int samples = 2) {
  auto stack = std::make_unique<VDXStack>();
  stack->setName("aligned");
  for (std::size_t k = 0; k < motions.size(); ++k) {
    const std::string name = "s" + std::to_string(k);
    const ImageSourceFile source =
        writeShapeSection(folder + "/" + name + ".tif", width, height, pw, ph, motions[k], samples);
    appendSlice(*stack, &source, static_cast<float>(pw), static_cast<float>(ph)).setName(name);
  }
  return VDXStackServer::stackServer.addStack(std::move(stack));
}
