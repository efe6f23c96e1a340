// The application object and temporary settings store of the fusion
// part's offscreen tests.
#include "support/qtapplication.h"
