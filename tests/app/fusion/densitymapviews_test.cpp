// The views of a density map agree with its values: a histogram's counts
// and its iso-surfaces stand at the cells' centres.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "app/fusion/vdxdensitymap.h"
#include "app/fusion/vdxdensitymappingwidget.h"
#include "app/fusion/vdxdensitymapviewconfigeditor.h"
#include "app/fusion/vdxdensitymapviewdialog.h"
#include "app/render/trimeshpaintergl.h"
#include "app/render/voxelmatrixpaintergl.h"
#include "foundation/sizeerror.h"
#include "geometry/trimesh.h"
#include "processing/marchingcubes.h"
#include "support/expecterror.h"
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

// The histogram map of the points on a grid of the counts over the box
// from the origin to `upper`, made by the panel and selected.
void mapPointsInPanel(VDXDensityMappingWidget& panel, Vertices<float>& points,
                      const Vector<float>& upper, const Vector<int>& counts) {
  Grid<float> grid;
  grid.setBoundingBox(BoundingBox<float>(Vector<float>{0, 0, 0}, upper));
  grid.setSize(counts);
  VDXDensityMappingConfig config;
  config.setGrid(grid);
  config.setShapes({&points});
  panel.runHistogramDensityMapping(config);
  ASSERT_EQ(panel.maps().size(), 1u);
  panel.tree().topLevelItem(0)->setSelected(true);
}

}  // namespace

// One vertex at the centre of cell (2, 3, 4) of a 5 x 6 x 7 histogram: the
// counts point and the centroid of the 0.5 iso-surface lie on it.
TEST(DensityMapViews, HistogramViewsStandAtTheCellCentres) {
  ScriptedPrompter prompter;
  Vertices<float> point(3, 1, 0, 0);
  point[0] = Vector<float>{2.5f, 3.5f, 4.5f};
  VDXDensityMappingWidget panel(nullptr);
  mapPointsInPanel(panel, point, Vector<float>{5, 6, 7}, Vector<int>{5, 6, 7});
  ASSERT_EQ(panel.maps().size(), 1u);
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

// A Poisson map of one specimen at the rank the dialog offers (k = 1) is 0
// everywhere, also at the nodes on the specimen's vertices, and the view
// dialog shows that range.
TEST(DensityMapViews, APoissonMapOfOneSpecimenReadsZeroToZero) {
  ScriptedPrompter prompter;
  Vertices<float> specimen(3, 3, 0, 0);
  specimen[0] = Vector<float>{0, 0, 0};
  specimen[1] = Vector<float>{1, 2, 1};
  specimen[2] = Vector<float>{2, 1, 2};
  Grid<float> grid;
  grid.setBoundingBox(BoundingBox<float>(Vector<float>{0, 0, 0}, Vector<float>{2, 2, 2}));
  grid.setSize(Vector<int>{3, 3, 3});
  VDXDensityMappingConfig config;
  config.setMethod(DensityMappingMethod::Poisson);
  config.setNeighbourRank(1);
  config.setGrid(grid);
  config.setShapes({&specimen});
  VDXDensityMappingWidget panel(nullptr);
  panel.runPoissonDensityMapping(config);
  ASSERT_EQ(panel.maps().size(), 1u);
  panel.tree().topLevelItem(0)->setSelected(true);
  QString shownRange;
  prompter.dialogs.push_back([&](QDialog& d) {
    shownRange = dynamic_cast<VDXDensityMapViewDialog&>(d).editor().rangeLabel().text();
    return int(QDialog::Rejected);
  });
  panel.viewButton().click();
  EXPECT_EQ(shownRange.toStdString(), "(Density range: 0-0)");
}

// The iso-surface view holds marching cubes' own mesh of the map, moved
// from node indices onto the cell centres: vertices, normals and triangles
// as built. The view dialog shows the map's range, measured again only
// for a new matrix.
TEST(DensityMapViews, AnIsoSurfaceIsTheMeshMarchingCubesBuildsOnTheMap) {
  ScriptedPrompter prompter;
  Vertices<float> cloud(3, 4, 0, 0);
  cloud[0] = Vector<float>{1.5f, 1.5f, 1.5f};
  cloud[1] = Vector<float>{1.5f, 1.5f, 1.5f};
  cloud[2] = Vector<float>{2.5f, 1.5f, 1.5f};
  cloud[3] = Vector<float>{4.5f, 3.5f, 2.5f};
  VDXDensityMappingWidget panel(nullptr);
  mapPointsInPanel(panel, cloud, Vector<float>{12, 10, 8}, Vector<int>{6, 5, 4});
  ASSERT_EQ(panel.maps().size(), 1u);
  QString shownRange;
  prompter.dialogs.push_back([&](QDialog& d) {
    shownRange = dynamic_cast<VDXDensityMapViewDialog&>(d).editor().rangeLabel().text();
    return densityViewAnswer(VDXDensityMapViewConfig::__viewTypeIsosurface, 0.5f)(d);
  });
  panel.viewButton().click();
  EXPECT_EQ(shownRange, QStringLiteral("(Density range: 0-2)"));
  VDXDensityMap& map = *panel.maps()[0];
  ASSERT_EQ(map.getViews().size(), 1u);
  const auto& mesh = static_cast<const TriMesh<float>&>(
      dynamic_cast<TriMeshPainterGL<float>&>(*map.getViews()[0]).getShape());

  MarchingCubes<float> cubes;
  const TriMesh<float> built = cubes.buildMesh(map.getVoxelMatrix(), 0.5f, true);
  ASSERT_GT(built.getNumTriangles(), 0u);
  ASSERT_EQ(mesh.getSize(), built.getSize());
  ASSERT_EQ(mesh.getNumTriangles(), built.getNumTriangles());
  for (int v = 0; v < mesh.getSize(); ++v)
    for (int k = 0; k < 3; ++k) {
      // Cells of 2 units, the first centre at 1.
      EXPECT_FLOAT_EQ(mesh[v][k], built[v][k] * 2 + 1) << v;
      EXPECT_EQ(mesh.getNormal(v)[k], built.getNormal(v)[k]) << v;
    }
  for (unsigned int t = 0; t < mesh.getNumTriangles(); ++t)
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(mesh.getTriangleIndexes(t)[k], built.getTriangleIndexes(t)[k]) << t;

  VoxelMatrix<float> other(2, 2, 2);
  other.fill(3.0f);
  other(1, 1, 1) = -1.0f;
  map.setVoxelMatrix(other);
  EXPECT_EQ(map.getDensityRange()[0], -1.0f);
  EXPECT_EQ(map.getDensityRange()[1], 3.0f);
  map.setVoxelMatrix(VoxelMatrix<float>());
  expectErrorCase({"empty", [&] { map.getDensityRange(); }, typeid(SizeError), std::nullopt,
                   "This matrix is empty."});
}
