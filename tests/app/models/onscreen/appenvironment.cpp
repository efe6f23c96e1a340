// The application object and temporary settings store of the app tests,
// and the GL driver kept loaded for the leak check.
#include "support/qtapplication.h"
// After the application's environment, so it tears down first.
#include "support/gldriverpin.h"

namespace {
::testing::Environment* const glDriverPin =
    ::testing::AddGlobalTestEnvironment(new GLDriverPinEnvironment);
}  // namespace
