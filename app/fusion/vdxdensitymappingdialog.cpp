// The density mapping dialog.
#include "app/fusion/vdxdensitymappingdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "app/core/vdxguiguard.h"
#include "app/fusion/vdxdensitymappingconfigeditor.h"
#include "app/fusion/vdxdensitymappingconfigeditorkdtree.h"
#include "app/fusion/vdxdensitymappinggrideditor.h"
#include "app/fusion/vdxfusionshapeviewerpaintergl.h"
#include "app/fusion/vdxfusionwindowshapetable.h"
#include "app/render/shapepaintergl.h"
#include "app/widgets/vdxwindowgeometry.h"

// Stacks the two tables side by side, then the name row, the editor and the button row. OK stays
// disabled until updateOkButton sees a selected point shape and a usable grid.
VDXDensityMappingDialog::VDXDensityMappingDialog(QWidget* parent) : QDialog(parent) {
  shapes_ = new VDXFusionWindowShapeTable(this);
  masks_ = new VDXFusionWindowShapeTable(this);
  auto* const tables = new QHBoxLayout;
  tables->addWidget(shapes_);
  tables->addWidget(masks_);

  name_ = new QLineEdit(QStringLiteral("densityMap"), this);
  auto* const nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(QStringLiteral("Name"), this));
  nameRow->addWidget(name_);

  editor_ = new VDXDensityMappingConfigEditor(this);

  auto* const cancel = new QPushButton(QStringLiteral("Cancel"), this);
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setEnabled(false);
  auto* const buttons = new QHBoxLayout;
  buttons->setSpacing(5);
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(ok_);

  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(5);
  layout->addLayout(tables);
  layout->addLayout(nameRow);
  layout->addWidget(editor_);
  layout->addLayout(buttons);

  // The editor's box signal goes two ways: it is re-emitted as this dialog's own signal, which the
  // panel turns into its outline, and it re-checks OK.
  connect(editor_, &VDXDensityMappingConfigEditor::boundingBoxChanged, this,
          &VDXDensityMappingDialog::boundingBoxChanged);
  // A new grid may become usable or not.
  VDXGuiGuard::connect(editor_, &VDXDensityMappingConfigEditor::boundingBoxChanged, this,
                       &VDXDensityMappingDialog::updateOkButton);
  // Only the point table's selection is watched; the mask table has no connection here.
  VDXGuiGuard::connect(shapes_, &QTableWidget::itemSelectionChanged, this,
                       &VDXDensityMappingDialog::shapeSelectionChange);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  setWindowTitle(QStringLiteral("Density mapping"));
  VDXWindowGeometry geometry(QStringLiteral("densityMappingDialog"), 0.0);
  const QSettings settings;
  // The stored geometry is restored only when a position or size key exists, so a first opening
  // keeps Qt's default placement; tracking is started either way.
  if (settings.contains(geometry.positionKey()) || settings.contains(geometry.sizeKey()))
    geometry.restore(*this);
  geometry.track(*this);
}

void VDXDensityMappingDialog::setPainters(
    const std::vector<VDXFusionShapeViewerPainterGL*>& painters) {
  for (VDXFusionShapeViewerPainterGL* const painter : painters) {
    // The painter's shape type chooses its table, and each painter lands in at most one table.
    switch (painter->getProxy()->getShape().getShapeType()) {
      case ShapeType::PointList:
      case ShapeType::LevelStack:
        shapes_->addPainter(*painter);
        break;
      case ShapeType::ClosedQuadMesh:
        masks_->addPainter(*painter);
        break;
      // Painters of any other shape type are dropped from both tables.
      default:
        break;
    }
  }
  // Sorting and column widths are set once, after every row has been added.
  for (VDXFusionWindowShapeTable* const table : {shapes_, masks_}) {
    table->setSortingEnabled(true);
    table->resizeColumnsToContents();
  }
}

void VDXDensityMappingDialog::addExistingConfig(const VDXDensityMappingConfig& config) {
  editor_->addExistingConfig(config);
}

VDXDensityMappingConfig VDXDensityMappingDialog::config() const {
  // The method, grid and rank come from the editor; the name and both shape lists are set here
  // from the dialog's own widgets.
  VDXDensityMappingConfig config = editor_->getConfig();
  config.setName(name_->text());
  config.setShapes(shapes_->selectedShapes());
  config.setMaskShapes(masks_->selectedShapes());
  return config;
}

void VDXDensityMappingDialog::shapeSelectionChange() {
  const std::vector<::Shape<float>*> selected = shapes_->selectedShapes();
  // The box starts as the point at the origin and stays so when nothing is selected. The first
  // selected shape replaces it, and each later one is merged in, so the origin never joins a
  // non-empty union.
  BoundingBox<float> box(Vector<float>{0.0f, 0.0f, 0.0f}, Vector<float>{0.0f, 0.0f, 0.0f});
  // INT_MAX when nothing is selected lets the rank bound fall back to 20. With shapes of 12 and 5
  // vertices the bound becomes 5.
  int fewestVertices = INT_MAX;
  for (std::size_t i = 0; i < selected.size(); ++i) {
    box = i == 0 ? selected[i]->boundingBox() : box.merge(selected[i]->boundingBox());
    fewestVertices = std::min(fewestVertices, selected[i]->getNumVertices());
  }
  editor_->kdTreeEditor().setMaximumNeighbourRank(fewestVertices);
  editor_->setMinimumBoundingBox(box);
  // Called directly because the OK rule also depends on whether any shape is selected, not only on
  // the grid.
  updateOkButton();
}

void VDXDensityMappingDialog::updateOkButton() {
  // OK needs at least one selected item in the point table and a usable grid from the editor's
  // grid part.
  ok_->setEnabled(!shapes_->selectedItems().isEmpty() && editor_->gridEditor().isUsable());
}
