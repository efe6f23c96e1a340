// The application object under the normalisation window' benchmarks.
#include "support/qtbenchmarkmain.h"
