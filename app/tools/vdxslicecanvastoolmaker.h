// The makers of the software-painted editor's tools, which its owner hands
// to VDXSliceEditCanvas::setTools.
#pragma once

#include "app/views/vdxslicecanvastools.h"

// Every tool of the editor, with the model dialogs given (which live in
// higher parts of the program; empty ones leave "Models..." and
// "Properties..." without effect).
VDXSliceCanvasTools sliceCanvasTools(std::function<void(VDXStack&)> modelDialog,
                                     std::function<void(ModelItem&, QWidget*)> itemDialog);
