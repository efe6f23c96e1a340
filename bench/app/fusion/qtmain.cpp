// The application object under the benchmarks of the fusion windows.
#include "support/qtbenchmarkmain.h"
