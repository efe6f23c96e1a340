// The maker of the slice editor's editing tools, which the editor's owner
// hands to VDXSliceEditWidget::setToolMaker before initialize().
#pragma once

#include "app/tools/vdxsliceeditwidgetmediatorselectiondelegate.h"
#include "app/views/vdxsliceedittools.h"

// The dialogs the tools open that live in higher parts of the program.
struct VDXSliceEditDialogs {
  // The selection tool's "Properties...": the item dialog, run modally.
  VDXSliceEditWidgetMediatorSelectionDelegate::ItemPropertiesEditing editItemProperties;
};

// A maker that builds every editing tool on the editor's mediator, in this
// order: selection, creation, snake, Fourier, re-origin, resampling, split,
// Douglas-Peucker, thresholding, edition (the last built sees the canvas's
// events first), and wires the editor's commands to them. A tool not built
// yet leaves its commands without effect.
VDXSliceEditToolMaker sliceEditToolMaker(VDXSliceEditDialogs dialogs);
