// The viewer entry of a normalisation's result shape.
#include "app/fusion/vdxfusionshapeviewerpaintergl.h"

VDXFusionShapeViewerPainterGL::VDXFusionShapeViewerPainterGL() = default;

VDXFusionShapeViewerPainterGL::~VDXFusionShapeViewerPainterGL() = default;
