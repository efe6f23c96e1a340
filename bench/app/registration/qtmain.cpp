// The application object under the registration window' benchmarks.
#include "support/qtbenchmarkmain.h"
