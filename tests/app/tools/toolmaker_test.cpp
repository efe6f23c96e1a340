// The editor's tool maker: every tool built on the editor's mediator in the
// editor's order, so that the last built sees the canvas's events first.
#include <gtest/gtest.h>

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

TEST(ToolMaker, BuildsTheToolsInTheEditorsOrder) {
  SliceEditorDriver editor(sliceEditToolMaker({}));
  std::vector<std::string> built;
  for (QObject* const child : editor.mediator().children())
    if (auto* const tool = dynamic_cast<VDXImageWidgetMediatorDelegate*>(child))
      built.push_back(typeid(*tool).name());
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

}  // namespace
