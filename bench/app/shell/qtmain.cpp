// The application object under the shell's benchmarks.
#include "support/qtbenchmarkmain.h"
