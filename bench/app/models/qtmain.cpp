// The application object under the benchmarks of the model windows.
#include "support/qtbenchmarkmain.h"
