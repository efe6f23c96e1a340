// The application object under the views' benchmarks.
#include "support/qtbenchmarkmain.h"
