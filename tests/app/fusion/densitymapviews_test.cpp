// The views of a density map agree with its values: a histogram's counts
// and its iso-surfaces stand at the cells' centres.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "app/fusion/vdxdensitymap.h"
#include "app/fusion/vdxdensitymappingwidget.h"
#include "app/fusion/vdxdensitymapviewdialog.h"
#include "app/render/trimeshpaintergl.h"
#include "app/render/voxelmatrixpaintergl.h"
#include "geometry/trimesh.h"
#include "support/recordingglcalls.h"
#include "support/scriptedprompter.h"

namespace {

std::function<int(QDialog&)> densityViewAnswer(const QString& type, float threshold) {
  return [=](QDialog& d) {
    VDXDensityMapViewConfig view;
    view.setViewType(type);
    view.setThreshold(threshold);
    dynamic_cast<VDXDensityMapViewDialog&>(d).setConfig(view);
    return int(QDialog::Accepted);
  };
}

}  // namespace

// One vertex at the centre of cell (2, 3, 4) of a 5 x 6 x 7 histogram: the
// counts point and the centroid of the 0.5 iso-surface lie on it.
TEST(DensityMapViews, HistogramViewsStandAtTheCellCentres) {
  ScriptedPrompter prompter;
  Vertices<float> point(3, 1, 0, 0);
  point[0] = Vector<float>{2.5f, 3.5f, 4.5f};
  Grid<float> grid;
  grid.setBoundingBox(BoundingBox<float>(Vector<float>{0, 0, 0}, Vector<float>{5, 6, 7}));
  grid.setSize(Vector<int>{5, 6, 7});
  VDXDensityMappingConfig config;
  config.setGrid(grid);
  config.setShapes({&point});
  VDXDensityMappingWidget panel(nullptr);
  panel.runHistogramDensityMapping(config);
  ASSERT_EQ(panel.maps().size(), 1u);
  panel.tree().topLevelItem(0)->setSelected(true);
  prompter.dialogs.push_back(densityViewAnswer(VDXDensityMapViewConfig::__viewTypeCounts, 0));
  prompter.dialogs.push_back(
      densityViewAnswer(VDXDensityMapViewConfig::__viewTypeIsosurface, 0.5f));
  panel.viewButton().click();
  panel.viewButton().click();
  const std::vector<PainterGL<float>*>& views = panel.maps()[0]->getViews();
  ASSERT_EQ(views.size(), 2u);

  RecordingGLCalls gl;
  views[0]->glDraw();
  const std::vector<GLPrimitive> points = gl.primitives();
  ASSERT_EQ(points.size(), 1u);
  ASSERT_EQ(points[0].vertices.size(), 1u);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(points[0].vertices[0][k], point[0][k], 1e-4);

  const auto& mesh =
      static_cast<const TriMesh<float>&>(dynamic_cast<TriMeshPainterGL<float>&>(*views[1]).getShape());
  ASSERT_GT(mesh.getSize(), 0);
  Vector<double> centroid{0, 0, 0};
  for (int v = 0; v < mesh.getSize(); ++v)
    for (int k = 0; k < 3; ++k) centroid[k] += mesh[v][k] / mesh.getSize();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(centroid[k], point[0][k], 1e-4);
}
