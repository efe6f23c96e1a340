// The application object and temporary settings store of the app tests.
#include "support/qtapplication.h"
