// The density mapping dialog offscreen: the tables of point shapes and
// masks, the grid text for a box and a resolution, earlier settings, the
// methods and the OK rule.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <memory>
#include <vector>

#include "app/fusion/vdxdensitymappingconfigeditor.h"
#include "app/fusion/vdxdensitymappingconfigeditorkdtree.h"
#include "app/fusion/vdxdensitymappingdialog.h"
#include "app/fusion/vdxdensitymappinggrideditor.h"
#include "app/fusion/vdxfusionshapeviewerpaintergl.h"
#include "app/fusion/vdxfusionwindowshapetable.h"
#include "app/render/curvepaintergl.h"
#include "app/render/quadmeshpaintergl.h"
#include "app/render/vertexstackpaintergl.h"
#include "app/render/verticespaintergl.h"
#include "geometry/curve.h"
#include "geometry/quadmesh.h"

namespace {

// Builds a three-dimensional vertex list holding the given points in order and names it; the
// dialog's tables show that name, and selectRow finds rows by it.
Vertices<float> densityDialogPoints(const std::string& name,
                                    const std::vector<Vector<float>>& points) {
  Vertices<float> list(3, static_cast<int>(points.size()), 0, 0);
  for (std::size_t k = 0; k < points.size(); ++k) list[static_cast<int>(k)] = points[k];
  list.setName(name);
  return list;
}

}  // namespace

// Result painters of five kinds: two point lists, a vertex stack, a closed
// quad mesh and a curve.
class DensityMappingDialogTest : public ::testing::Test {
 protected:
  // Every member, dialog_ included, is built before this body runs, so the dialog exists before
  // setPainters gives it the painters. box_ spans 10 x 4 x 3.2; wide_ spans 100000 x 1 x 1, so a
  // fine resolution gives it far too many cells.
  DensityMappingDialogTest()
      : box_(densityDialogPoints("box", {{0, 0, 0}, {10, 4, 3.2f}})),
        wide_(densityDialogPoints("wide", {{0, 0, 0}, {100000, 1, 1}})),
        stack_(3, 1, 2, 0, 0),
        mesh_(3, 2, 4, 0, 0, false),
        curve_(3, 2, 0, 0, true) {
    stack_.setName("stack");
    mesh_.setName("mask");
    curve_.setName("curve");
    // Vertex j goes to (j % 2, j / 2) on level i at height i: j = 0..3 gives (0,0), (1,0), (0,1),
    // (1,1). The two levels stack into a unit cube.
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 4; ++j)
        mesh_.level(i)[j] = Vector<float>{float(j % 2), float(j / 2), float(i)};
    // The order of the add calls is the order of the list handed to the dialog.
    add(std::make_unique<VerticesPainterGL<float>>(), box_);
    add(std::make_unique<VerticesPainterGL<float>>(), wide_);
    add(std::make_unique<VertexStackPainterGL<float>>(), stack_);
    auto meshPainter = std::make_unique<QuadMeshPainterGL<float>>();
    meshPainter->setShape(mesh_);
    add(std::move(meshPainter), mesh_);
    add(std::make_unique<CurvePainterGL<float>>(), curve_);
    // The tests expect three shape rows (box, wide, stack) and one mask row (mask), so the curve
    // shows in neither table.
    dialog_.setPainters(list());
  }

  // The fixture owns both the wrapped painter and the viewer painter. Moving the unique_ptr after
  // get() leaves the proxy pointer valid, since the painter object itself does not move.
  void add(std::unique_ptr<ShapePainterGL<float>> painter, const ::Shape<float>& shape) {
    painter->setShape(shape);
    results_.push_back(std::make_unique<VDXFusionShapeViewerPainterGL>());
    results_.back()->setProxy(painter.get());
    results_.back()->setStackName("s");
    painters_.push_back(std::move(painter));
  }
  // Non-owning pointers in the order they were added; they stay valid for as long as the fixture
  // lives.
  std::vector<VDXFusionShapeViewerPainterGL*> list() const {
    std::vector<VDXFusionShapeViewerPainterGL*> all;
    for (const auto& r : results_) all.push_back(r.get());
    return all;
  }
  // Selects the row of the table showing the name (with the control key
  // when `add`).
  static void selectRow(VDXFusionWindowShapeTable& table, const QString& name, bool add = false) {
    // Without add, the earlier selection goes, so only rows with this name end up selected; Rows
    // selects the whole row, not only column 0.
    if (!add) table.clearSelection();
    for (int row = 0; row < table.rowCount(); ++row)
      if (table.item(row, 0)->text() == name)
        table.selectionModel()->select(table.model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  VDXDensityMappingGridEditor& grid() const { return dialog_.configEditor().gridEditor(); }

  Vertices<float> box_;
  Vertices<float> wide_;
  VertexStack<float> stack_;
  QuadMesh<float> mesh_;
  Curve<float> curve_;
  std::vector<std::unique_ptr<ShapePainterGL<float>>> painters_;
  std::vector<std::unique_ptr<VDXFusionShapeViewerPainterGL>> results_;
  // Declared last, so it is destroyed first, before the painters its list points to.
  VDXDensityMappingDialog dialog_{nullptr};
};

TEST_F(DensityMappingDialogTest, PointShapesOnTheLeftClosedSurfacesOnTheRight) {
  EXPECT_EQ(dialog_.windowTitle(), "Density mapping");
  EXPECT_EQ(dialog_.nameEdit().text(), "densityMap");
  EXPECT_EQ(dialog_.shapeTable().rowCount(), 3);
  ASSERT_EQ(dialog_.maskTable().rowCount(), 1);
  EXPECT_EQ(dialog_.maskTable().item(0, 0)->text(), "mask");
  // With no shape chosen, OK is off and the grid has neither a size text nor a valid grid.
  EXPECT_FALSE(dialog_.okButton().isEnabled());
  EXPECT_TRUE(grid().gridSizeLabel().text().isEmpty());
  EXPECT_FALSE(grid().getGrid().isValid());

  selectRow(dialog_.maskTable(), "mask");
  EXPECT_FALSE(dialog_.okButton().isEnabled()) << "masks alone make no map";
}

// At this dialog's starting resolution of 1, box_ needs 10 x 4 x 4 cells: 3.2 rounds up to 4,
// giving 160 nodes. The extra 0.8 in z is split evenly, so z runs from -0.4 to 3.6.
TEST_F(DensityMappingDialogTest, TheGridGrowsTheBoxToWholeCellsOfTheResolution) {
  QSignalSpy outline(&dialog_, &VDXDensityMappingDialog::boundingBoxChanged);
  selectRow(dialog_.shapeTable(), "box");
  EXPECT_TRUE(dialog_.okButton().isEnabled());
  EXPECT_EQ(grid().boundingBoxLabel().text(), "10.0 x 4.0 x 3.2");
  EXPECT_EQ(grid().gridSizeLabel().text(), "10 x 4 x 4 (160 nodes)");
  EXPECT_EQ(grid().correctedLabel().text(), "10.0 x 4.0 x 4.0");
  const BoundingBox<float>& box = grid().getGrid().getBoundingBox();
  EXPECT_FLOAT_EQ(box.getVertex1()[2], -0.4f);
  EXPECT_FLOAT_EQ(box.getVertex2()[2], 3.6f);
  ASSERT_EQ(outline.count(), 1);

  // At resolution 2: 10/2 = 5, 4/2 = 2, and 3.2/2 = 1.6 rounds up to 2, giving 20 nodes. The
  // corrected z extent is still 4, so the box is unchanged, yet the outline signal fires again.
  grid().resolutionBox().setValue(2.0);
  ASSERT_EQ(outline.count(), 2);
  EXPECT_EQ(grid().gridSizeLabel().text(), "5 x 2 x 2 (20 nodes)");
  const auto emitted = outline.at(1).at(0).value<BoundingBox<float>>();
  EXPECT_FLOAT_EQ(emitted.getVertex2()[2], 3.6f);

  // The config holds the shape itself (box_), not its painter, together with the default name,
  // method and bandwidth.
  const VDXDensityMappingConfig config = dialog_.config();
  EXPECT_EQ(config.getName(), "densityMap");
  EXPECT_EQ(config.getMethod(), DensityMappingMethod::Histogram);
  EXPECT_EQ(config.getGrid().getSize(), (Vector<int>{5, 2, 2}));
  ASSERT_EQ(config.getShapes().size(), 1u);
  EXPECT_EQ(config.getShapes()[0], &box_);
  EXPECT_TRUE(config.getMaskShapes().empty());
  EXPECT_EQ(config.getBandwidth(), 10);
}

// Grids too large or empty are never handed out: their size says why.
TEST_F(DensityMappingDialogTest, AGridOfTooManyOrNoCellsDisablesOk) {
  // 100000 / 0.1 = 1000000 cells in x and 1 / 0.1 = 10 in y and z, giving 10^8 nodes, which the
  // dialog refuses.
  selectRow(dialog_.shapeTable(), "wide");
  grid().resolutionBox().setValue(0.1);
  EXPECT_FALSE(dialog_.okButton().isEnabled());
  EXPECT_TRUE(grid().gridSizeLabel().text().endsWith("(too large)"))
      << grid().gridSizeLabel().text().toStdString();
  EXPECT_TRUE(grid().gridSizeLabel().text().startsWith("1000000 x 10 x 10 (100000000 nodes)"));

  // Without add, this replaces the earlier selection with the stack alone.
  selectRow(dialog_.shapeTable(), "stack");  // one point: no extent
  EXPECT_FALSE(dialog_.okButton().isEnabled());
  EXPECT_EQ(grid().gridSizeLabel().text(), "0 x 0 x 0 (0 nodes) (empty)");

  // With nothing selected, the box falls back to zero size.
  dialog_.shapeTable().clearSelection();
  EXPECT_FALSE(dialog_.okButton().isEnabled());
  EXPECT_EQ(grid().boundingBoxLabel().text(), "0.0 x 0.0 x 0.0");
}

TEST_F(DensityMappingDialogTest, KernelCannotBeChosenAndPoissonIsMethodTwo) {
  // Three methods; index 1 is greyed out through its item in the standard item model, and its
  // tooltip says why.
  QComboBox& methods = dialog_.configEditor().methodBox();
  ASSERT_EQ(methods.count(), 3);
  const auto* const model = qobject_cast<const QStandardItemModel*>(methods.model());
  ASSERT_NE(model, nullptr);
  EXPECT_FALSE(model->item(1)->isEnabled());
  EXPECT_EQ(methods.itemData(1, Qt::ToolTipRole).toString(),
            "Kernel density estimation is not available.");
  EXPECT_TRUE(dialog_.configEditor().kdTreeEditor().isHidden());
  // Calls the slot directly, as choosing index 2 would, which brings up the kd-tree editor with
  // rank 1.
  dialog_.configEditor().methodActivated(2);
  EXPECT_FALSE(dialog_.configEditor().kdTreeEditor().isHidden());
  EXPECT_EQ(dialog_.config().getMethod(), DensityMappingMethod::Poisson);
  EXPECT_EQ(dialog_.config().getNeighbourRank(), 1);

  // The rank goes no higher than the fewest vertices of the shapes chosen.
  selectRow(dialog_.shapeTable(), "box");
  // box_ has two vertices, so the rank is capped at 2.
  EXPECT_EQ(dialog_.configEditor().kdTreeEditor().rankBox().maximum(), 2);
}

// An earlier map's entry gives its method and its grid node for node,
// whatever the selection; "Default" gives a histogram at resolution 10 on
// the present selection.
TEST_F(DensityMappingDialogTest, EarlierSettingsGiveTheirMethodAndGrid) {
  // The kept grid spans 4 x 8 x 12 in 8 x 16 x 24 cells, so each cell is 0.5, and the resolution
  // box must show 0.5 after loading it.
  VDXDensityMappingConfig earlier;
  earlier.setName("earlier");
  earlier.setMethod(DensityMappingMethod::Poisson);
  Grid<float> kept;
  kept.setBoundingBox(BoundingBox<float>(Vector<float>{-1, -2, -3}, Vector<float>{3, 6, 9}));
  kept.setSize(Vector<int>{8, 16, 24});
  earlier.setGrid(kept);
  dialog_.addExistingConfig(earlier);
  QComboBox& existing = dialog_.configEditor().existingConfigBox();
  ASSERT_EQ(existing.count(), 2);
  EXPECT_EQ(existing.itemText(0), "Default");
  EXPECT_EQ(existing.itemText(1), "earlier");

  selectRow(dialog_.shapeTable(), "box");
  // The box selection differs from the kept grid, so the grid must come from the entry and not
  // from the selection.
  dialog_.configEditor().existingConfigActivated(1);
  EXPECT_EQ(dialog_.config().getMethod(), DensityMappingMethod::Poisson);
  EXPECT_EQ(dialog_.config().getGrid().getSize(), (Vector<int>{8, 16, 24}));
  EXPECT_EQ(dialog_.config().getGrid().getBoundingBox().getVertex1(), (Vector<float>{-1, -2, -3}));
  EXPECT_DOUBLE_EQ(grid().resolutionBox().value(), 0.5);
  // Loading an entry leaves the dialog's own map name alone.
  EXPECT_EQ(dialog_.config().getName(), "densityMap");

  // "Default" at resolution 10 turns box_'s 10 x 4 x 3.2 into one cell each way, since 4 and 3.2
  // round up to a single cell of 10.
  dialog_.configEditor().existingConfigActivated(0);
  EXPECT_EQ(dialog_.config().getMethod(), DensityMappingMethod::Histogram);
  EXPECT_DOUBLE_EQ(grid().resolutionBox().value(), 10.0);
  EXPECT_EQ(dialog_.config().getGrid().getSize(), (Vector<int>{1, 1, 1}));
}

// Loading an earlier map's grid re-checks "OK" and shows that grid's
// outline: a usable grid enables it where the present selection's grid
// was too large, whether or not the resolution changes with it.
TEST_F(DensityMappingDialogTest, AnEarlierGridRechecksOkAndShowsItsOutline) {
  // At 0.5 the kept grid's resolution differs from the 0.1 set below, so loading changes the
  // resolution box; at 0.1 it stays the same. Both passes must still re-check OK.
  for (const float resolution : {0.5f, 0.1f}) {
    SCOPED_TRACE(resolution);
    // A fresh dialog for each pass, fed the fixture's painters, so neither pass sees the other's
    // selection or entries.
    VDXDensityMappingDialog dialog(nullptr);
    dialog.setPainters(list());
    VDXDensityMappingConfig earlier;
    earlier.setName("earlier");
    Grid<float> kept;
    kept.setBoundingBox(BoundingBox<float>(Vector<float>{0, 0, 0}, Vector<float>{4, 8, 12}));
    kept.setSize(Vector<int>{static_cast<int>(4 / resolution), static_cast<int>(8 / resolution),
                             static_cast<int>(12 / resolution)});
    earlier.setGrid(kept);
    dialog.addExistingConfig(earlier);
    selectRow(dialog.shapeTable(), "wide");
    dialog.configEditor().gridEditor().resolutionBox().setValue(0.1);
    // wide_ at 0.1 has 10^8 nodes, so OK starts off before the entry is loaded.
    ASSERT_FALSE(dialog.okButton().isEnabled());

    // Made after the setup, so it counts only what loading the entry emits.
    QSignalSpy outline(&dialog, &VDXDensityMappingDialog::boundingBoxChanged);
    dialog.configEditor().existingConfigActivated(1);
    EXPECT_EQ(dialog.config().getGrid().getSize(), kept.getSize());
    EXPECT_TRUE(dialog.okButton().isEnabled());
    // Loading may emit more than once; the last emission must carry the kept grid's upper corner.
    ASSERT_GE(outline.count(), 1);
    EXPECT_EQ(outline.last().at(0).value<BoundingBox<float>>().getVertex2(),
              (Vector<float>{4, 8, 12}));
  }
}
