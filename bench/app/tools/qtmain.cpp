// The application object under the tools' benchmarks.
#include "support/qtbenchmarkmain.h"
