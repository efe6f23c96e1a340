// The pointer types that travel in Qt signals, variants and item data.
#pragma once

#include <QMetaType>

#include "app/core/canvasmode.h"
// Qt 6 needs the pointed-to types complete to tell them from QObjects.
#include "image/image.h"
#include "stack/stackslice.h"

Q_DECLARE_METATYPE(StackSlice*)
Q_DECLARE_METATYPE(Image*)

// Registers the types above, and the display modes, for queued
// connections (a worker hands an Image* to the GUI thread). Called once by
// the program before its first window and by test programs; calling it
// again does no harm.
void registerVeldraMetaTypes();
