// The editor's tool maker: every tool built on the editor's mediator in the
// editor's order, so that the last built sees the canvas's events first;
// and the tools' commands and dialog fields, which are Qt slots.
#include <gtest/gtest.h>

#include <QMetaObject>
#include <string>
#include <typeinfo>

#include "app/tools/vdxsliceedittoolmaker.h"
#include "app/tools/vdxsliceeditwidgetmediatorcreationdelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatordouglaspeuckerdecimationdelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatoreditiondelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorfourierdelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorreorigindelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorresamplingdelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorsnakedelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorsplitdelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorthresholdingdelegate.h"
#include "app/views/vdximagewidgetmediatorpandelegate.h"
#include "app/views/vdximagewidgetmediatorpixelinfodelegate.h"
#include "support/sliceeditordriver.h"

namespace {

// Collects the tools by walking the mediator's QObject children and keeping only those that are
// VDXImageWidgetMediatorDelegate, recording each one's dynamic type name so the list can be
// compared with the expected order.
TEST(ToolMaker, BuildsTheToolsInTheEditorsOrder) {
  SliceEditorDriver editor(sliceEditToolMaker({}));
  std::vector<std::string> built;
  // Qt keeps children in the order they were added, so this list follows the order of
  // construction. A child that is not a delegate gives a null dynamic_cast and is skipped.
  for (QObject* const child : editor.mediator().children())
    if (auto* const tool = dynamic_cast<VDXImageWidgetMediatorDelegate*>(child))
      built.push_back(typeid(*tool).name());
  // Compares typeid names rather than type_info objects so that the whole sequence fits in one
  // vector comparison and a failure prints readable names. Adding, removing or reordering a tool
  // in the maker must be mirrored here.
  EXPECT_EQ(built,
            std::vector<std::string>({typeid(VDXSliceEditWidgetMediatorSelectionDelegate).name(),
                                      typeid(VDXSliceEditWidgetMediatorCreationDelegate).name(),
                                      typeid(VDXSliceEditWidgetMediatorSnakeDelegate).name(),
                                      typeid(VDXSliceEditWidgetMediatorFourierDelegate).name(),
                                      typeid(VDXSliceEditWidgetMediatorReoriginDelegate).name(),
                                      typeid(VDXSliceEditWidgetMediatorResamplingDelegate).name(),
                                      typeid(VDXSliceEditWidgetMediatorSplitDelegate).name(),
                                      typeid(
                                          VDXSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate)
                                          .name(),
                                      typeid(VDXSliceEditWidgetMediatorThresholdingDelegate).name(),
                                      typeid(VDXSliceEditWidgetMediatorEditionDelegate).name(),
                                      typeid(VDXImageWidgetMediatorPanDelegate).name(),
                                      typeid(VDXImageWidgetMediatorPixelInfoDelegate).name()}));
}

// What the editor's commands and the tools' dialogs call can be reached by
// name (signals connected at run time, scripted callers).
TEST(ToolMaker, TheToolsCommandsAndDialogFieldsAreSlots) {
  // Each tool is looked up by its type through the driver and bound only as a QObject, since the
  // test needs nothing but its meta-object.
  SliceEditorDriver editor(sliceEditToolMaker({}));
  QObject& fourier = editor.tool<VDXSliceEditWidgetMediatorFourierDelegate>();
  QObject& resampling = editor.tool<VDXSliceEditWidgetMediatorResamplingDelegate>();
  QObject& decimation = editor.tool<VDXSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate>();
  QObject& reorigin = editor.tool<VDXSliceEditWidgetMediatorReoriginDelegate>();
  QObject& split = editor.tool<VDXSliceEditWidgetMediatorSplitDelegate>();
  QObject& snake = editor.tool<VDXSliceEditWidgetMediatorSnakeDelegate>();
  // Pairs a tool with a slot signature written as Qt prints it, with the parameter types and
  // without names.
  const struct {
    QObject& tool;
    const char* slot;
  } cases[] = {
      {fourier, "activate()"},
      {fourier, "fidelityChange(int)"},
      {fourier, "numDescriptorsChange(int)"},
      {resampling, "activate()"},
      {resampling, "numVerticesChange(int)"},
      {decimation, "activate()"},
      {decimation, "toleranceChange(int)"},
      {reorigin, "activate()"},
      {reorigin, "originChange(int)"},
      {split, "activate()"},
      {split, "deactivate()"},
      {snake, "activate()"},
      {snake, "cancel()"},
  };
  for (const auto& c : cases) {
    // Tags any failure with class::slot, so a failing case can be identified within the loop.
    SCOPED_TRACE(std::string(c.tool.metaObject()->className()) + "::" + c.slot);
    // indexOfSlot returns -1 when no slot has that signature, which includes a public method that
    // was not declared as a slot. Normalising the signature first makes the spelling match the
    // meta-object's form.
    EXPECT_GE(c.tool.metaObject()->indexOfSlot(QMetaObject::normalizedSignature(c.slot)), 0);
  }
}

}  // namespace
