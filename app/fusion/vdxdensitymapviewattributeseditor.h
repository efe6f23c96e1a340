// VDXDensityMapViewAttributesEditor: the drawing attributes panel of the
// density maps panel.
#pragma once

#include "app/render/shapeviewerattributeseditor.h"

class VDXDensityMapViewAttributesEditor : public ShapeViewerAttributesEditor {
  Q_OBJECT

 public:
  using ShapeViewerAttributesEditor::ShapeViewerAttributesEditor;
};
