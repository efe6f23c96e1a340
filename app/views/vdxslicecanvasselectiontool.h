// VDXSliceCanvasSelectionTool: what the software-painted editor asks of its
// selection tool: the selection queries that enable its context menu and
// the commands the menu's entries call.
#pragma once

#include "app/views/vdxslicecanvasdelegate.h"
#include "stack/modelproperties.h"

class Model;

// The tool itself lives with the other editing tools, above the views.
class VDXSliceCanvasSelectionTool : public VDXSliceCanvasDelegate {
  Q_OBJECT

 public:
  using VDXSliceCanvasDelegate::VDXSliceCanvasDelegate;

  // No item of the section has a selected vertex.
  virtual bool emptySelection() const = 0;
  // At least two items have a selected vertex.
  virtual bool multipleSelection() const = 0;
  // The geometry all items with a selected vertex share (true), Unknown
  // and false when two differ, Unknown and true when none is selected.
  virtual bool homogeneousSelection(MPrimitive& geometry) const = 0;
  // Every item of the model (one of the shown section's stack) on the
  // section wholly selected; the others keep theirs.
  virtual void selectModelItems(const Model& model) = 0;
  // The selected parts of the items of other models move to the model, one
  // of the shown section's stack.
  virtual void convertSelection(Model& model) = 0;

 public slots:
  virtual void removeSelection() = 0;
  virtual void cancelSelection() = 0;
};
