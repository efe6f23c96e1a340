// The program's OpenGL surface as the default of a GL test program, so
// that its views draw on what the user's do (a compatibility context, a
// depth buffer and multisampling).
//
// Include this header in the one source of the test program that includes
// "support/qtapplication.h", before that include: the format must be the
// default before the application object is made.
#pragma once

#include "app/shell/vdxprogram.h"

inline const bool programSurfaceFormatSet = (VDXProgram::useProgramSurfaceFormat(), true);
