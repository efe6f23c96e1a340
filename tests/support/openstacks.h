// The program's open stacks closed when a test ends, so that no test sees
// another's stacks in the one server.
#pragma once

#include "app/core/vdxstack.h"
#include "app/core/vdxstackserver.h"

class OpenStacksScope {
 public:
  OpenStacksScope() { closeAll(); }
  ~OpenStacksScope() { closeAll(); }
  OpenStacksScope(const OpenStacksScope&) = delete;
  OpenStacksScope& operator=(const OpenStacksScope&) = delete;

  static VDXStackServer& server() { return VDXStackServer::stackServer; }

 private:
  static void closeAll() {
    while (server().getNumStacks() > 0) server().removeStack(*server().getStack(0));
  }
};
