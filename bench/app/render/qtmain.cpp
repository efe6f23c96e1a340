// The application object under the 3-D views' benchmarks.
#include "support/qtbenchmarkmain.h"
