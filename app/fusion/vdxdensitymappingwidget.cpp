// The density maps panel.
#include "app/fusion/vdxdensitymappingwidget.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/fusion/vdxdensitymap.h"
#include "app/fusion/vdxdensitymappingdialog.h"
#include "app/fusion/vdxdensitymapviewattributeseditor.h"
#include "app/fusion/vdxdensitymapviewdialog.h"
#include "app/fusion/vdxfusionshapeviewerpaintergl.h"
#include "app/render/boundingboxpaintergl.h"
#include "app/render/trimeshpaintergl.h"
#include "app/render/viewercanvasgl.h"
#include "app/render/voxelmatrixpaintergl.h"
#include "foundation/randomgenerator.h"
#include "geometry/trimesh.h"
#include "processing/marchingcubes.h"
#include "statistics/histogramdensityestimator.h"
#include "statistics/poissondensityestimator.h"

namespace {

// Used as the tree's header and as the title of the panel's message boxes.
const QString kPanelTitle = QStringLiteral("Density maps");

VDXDensityMap* mapOf(const QTreeWidgetItem& item) {
  // Top-level items keep their map pointer in column 0's user role, and child items keep their
  // view's painter pointer there, so each reader must be used on the matching kind of item.
  return item.data(0, Qt::UserRole).value<VDXDensityMap*>();
}

PainterGL<float>* viewOf(const QTreeWidgetItem& item) {
  return item.data(0, Qt::UserRole).value<PainterGL<float>*>();
}

// The least width that shows the button's text between its frame's sides
// with the style's margins.
int textWidth(const QPushButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  const QStyle& style = *button.style();
  const int frame = style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
  const int margin = style.pixelMetric(QStyle::PM_ButtonMargin, &option, &button);
  return button.fontMetrics().horizontalAdvance(button.text()) + 2 * (frame + margin);
}

ShapePainterGL<float>* shapeViewOf(const QTreeWidgetItem& item) {
  // Only child items are views. The cast gives null for a painter of another class, and such views
  // never feed the attribute editor.
  return item.parent() != nullptr ? dynamic_cast<ShapePainterGL<float>*>(viewOf(item)) : nullptr;
}

}  // namespace

VDXDensityMappingWidget::VDXDensityMappingWidget(QWidget* parent)
    : QWidget(parent), canvas_(nullptr) {
  tree_ = new QTreeWidget(this);
  tree_->setColumnCount(1);
  tree_->setHeaderLabels({kPanelTitle});
  tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  editor_ = new VDXDensityMapViewAttributesEditor(this);
  editor_->setImmediate(true);
  newButton_ = new QPushButton(QStringLiteral("New"), this);
  deleteButton_ = new QPushButton(QStringLiteral("Delete"), this);
  infoButton_ = new QPushButton(QStringLiteral("Info"), this);
  viewButton_ = new QPushButton(QStringLiteral("View"), this);
  saveButton_ = new QPushButton(QStringLiteral("Save"), this);
  // Only New starts enabled; Delete, View and Save follow the tree selection in
  // mapSelectionChange.
  for (QPushButton* const button : {deleteButton_, infoButton_, viewButton_, saveButton_})
    button->setEnabled(false);

  // At the style's least button width the row would be twice as wide as
  // the attribute panel above it, and so would the tabs beside the view:
  // short of room each button narrows to its text.
  auto* const buttons = new QHBoxLayout;
  for (QPushButton* const button :
       {newButton_, deleteButton_, infoButton_, viewButton_, saveButton_}) {
    button->setMinimumWidth(textWidth(*button));
    buttons->addWidget(button);
  }
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(tree_);
  layout->addWidget(editor_);
  layout->addLayout(buttons);

  using W = VDXDensityMappingWidget;
  VDXGuiGuard::connect(tree_, &QTreeWidget::itemSelectionChanged, this, &W::mapSelectionChange);
  VDXGuiGuard::connect(editor_, &ShapeViewerAttributesEditor::attributesChanged, this,
                       &W::viewAttributesChange);
  VDXGuiGuard::connect(newButton_, &QPushButton::clicked, this, &W::newButtonClick);
  VDXGuiGuard::connect(deleteButton_, &QPushButton::clicked, this, &W::deleteButtonClick);
  VDXGuiGuard::connect(infoButton_, &QPushButton::clicked, this, &W::infoButtonClick);
  VDXGuiGuard::connect(viewButton_, &QPushButton::clicked, this, &W::viewButtonClick);
  VDXGuiGuard::connect(saveButton_, &QPushButton::clicked, this, &W::saveButtonClick);
}

// The tree's items go with the widget; the maps after them.
VDXDensityMappingWidget::~VDXDensityMappingWidget() = default;

void VDXDensityMappingWidget::setPainters(
    const std::vector<VDXFusionShapeViewerPainterGL*>& painters) {
  // The painters are kept for the next dialog. Existing maps are told to forget their shapes, and
  // a map whose config then lists no shapes can no longer give a percentile view.
  painters_ = painters;
  for (const std::unique_ptr<VDXDensityMap>& map : maps_) map->forgetShapes();
}

std::vector<VDXDensityMap*> VDXDensityMappingWidget::maps() const {
  // The result follows tree order; deleteMap keeps the tree and maps_ holding the same maps.
  std::vector<VDXDensityMap*> result;
  for (int i = 0; i < tree_->topLevelItemCount(); ++i)
    result.push_back(mapOf(*tree_->topLevelItem(i)));
  return result;
}

void VDXDensityMappingWidget::refreshCanvas() {
  if (canvas_ == nullptr) return;
  // The canvas's bounding box is updated before the repaint, so the view's extent takes in
  // painters that were just added or removed.
  canvas_->updateBoundingBox();
  canvas_->repaint();
}

void VDXDensityMappingWidget::boundingBoxChange(const BoundingBox<float>& box) {
  if (canvas_ == nullptr) return;
  // Only a box whose corner has three coordinates is drawn. The yellow outline is created and
  // added to the canvas on first use and then moved; any other box removes it.
  if (box.getVertex1().getSize() == 3) {
    if (!outline_) {
      outline_ = std::make_unique<BoundingBoxPainterGL<float>>();
      outline_->setColor(Vector<int>{255, 255, 0});
      canvas_->addPainter(*outline_);
    }
    outline_->setBoundingBox(box);
    refreshCanvas();
  } else if (outline_) {
    // The outline is removed and repainted before the painter is destroyed, so the canvas never
    // keeps a freed outline.
    canvas_->removePainter(*outline_);
    refreshCanvas();
    outline_.reset();
  }
}

void VDXDensityMappingWidget::mapSelectionChange() {
  // merged folds in the attributes of every selected view through update; selected maps contribute
  // nothing.
  ShapePainterAttributesGL merged;
  bool shapeView = false;
  const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
  for (const QTreeWidgetItem* const item : selected)
    if (const ShapePainterGL<float>* const painter = shapeViewOf(*item)) {
      merged.update(painter->getAttributes());
      shapeView = true;
    }
  deleteButton_->setEnabled(!selected.isEmpty());
  editor_->setEnabled(shapeView);
  editor_->setAttributes(merged);
  // View and Save need exactly one selected item, and it must be a map, not a view.
  const bool oneMap = selected.size() == 1 && selected.first()->parent() == nullptr;
  viewButton_->setEnabled(oneMap);
  saveButton_->setEnabled(oneMap);
}

void VDXDensityMappingWidget::viewAttributesChange() {
  const ShapePainterAttributesGL edited = editor_->getAttributes();
  for (const QTreeWidgetItem* const item : tree_->selectedItems())
    if (ShapePainterGL<float>* const painter = shapeViewOf(*item)) {
      ShapePainterAttributesGL a = painter->getAttributes();
      // Each selected view keeps its own attributes, updated with the edited ones rather than
      // replaced by them.
      a.update(edited);
      painter->setAttributes(a);
    }
  if (canvas_ != nullptr) canvas_->repaint();
}

void VDXDensityMappingWidget::newButtonClick() {
  // A stack dialog run modally through the prompter; its box signal drives the panel's outline
  // while it is open.
  VDXDensityMappingDialog dialog(this);
  VDXGuiGuard::connect(&dialog, &VDXDensityMappingDialog::boundingBoxChanged, this,
                       &VDXDensityMappingWidget::boundingBoxChange);
  dialog.setPainters(painters_);
  for (const VDXDensityMap* const map : maps()) dialog.addExistingConfig(map->getConfig());
  // The outline goes whatever happens to the computation.
  struct OutlineRemoval {
    VDXDensityMappingWidget& panel;
    // Runs on every exit from newButtonClick: a cancel, a finished run, or an exception during
    // one.
    ~OutlineRemoval() { panel.boundingBoxChange(BoundingBox<float>()); }
  } removal{*this};
  if (VDXPrompter::current().exec(dialog) != QDialog::Accepted) return;
  const VDXDensityMappingConfig config = dialog.config();
  // Only Histogram and Poisson configurations reach an estimator and add a map.
  if (config.getMethod() == DensityMappingMethod::Histogram)
    runHistogramDensityMapping(config);
  else if (config.getMethod() == DensityMappingMethod::Poisson)
    runPoissonDensityMapping(config);
}

void VDXDensityMappingWidget::runHistogramDensityMapping(const VDXDensityMappingConfig& config) {
  VoxelMatrix<float> matrix;
  // The matrix takes the grid's counts, and the estimator fills it over the grid's box.
  matrix.setSize(config.getGrid().getSize());
  HistogramDensityEstimator<float> estimator;
  estimator.setShapes(config.getShapes());
  estimator.compute(matrix, config.getGrid().getBoundingBox());
  addMap(matrix, config);
}

void VDXDensityMappingWidget::runPoissonDensityMapping(const VDXDensityMappingConfig& config) {
  VoxelMatrix<float> matrix;
  matrix.setSize(config.getGrid().getSize());
  PoissonDensityEstimator<float> estimator;
  // The panel is registered as a monitor of the estimator before compute runs.
  estimator.addMonitor(*this);
  estimator.setShapes(config.getShapes());
  estimator.setMaskShapes(config.getMaskShapes());
  estimator.setNeighbourRank(config.getNeighbourRank());
  estimator.compute(matrix, config.getGrid().getBoundingBox());
  addMap(matrix, config);
}

void VDXDensityMappingWidget::addMap(const VoxelMatrix<float>& matrix,
                                     const VDXDensityMappingConfig& config) {
  auto map = std::make_unique<VDXDensityMap>();
  map->setVoxelMatrix(matrix);
  map->setConfig(config);
  auto* const item = new QTreeWidgetItem(tree_, {config.getName()});
  // The item holds a raw pointer while maps_ owns the map; deleteMap removes both together.
  item->setData(0, Qt::UserRole, QVariant::fromValue(map.get()));
  maps_.push_back(std::move(map));
}

// Marching cubes gives node indices; each axis is scaled by the step
// between two values and moved to the first value's place: cell centres
// for counts, nodes (a single node at the lower corner) for Poisson
// values.
std::unique_ptr<TriMesh<float>> VDXDensityMappingWidget::isoSurface(const VDXDensityMap& map,
                                                                    float level) const {
  const VoxelMatrix<float>& m = map.getVoxelMatrix();
  const BoundingBox<float>& box = map.getConfig().getGrid().getBoundingBox();
  const int counts[3] = {m.getSize1(), m.getSize2(), m.getSize3()};
  Vector<float> step(3), first(3);
  for (int a = 0; a < 3; ++a) {
    const float width = box.width(a);
    if (map.valuesAtNodes()) {
      // A width of 10 with 11 node values gives step 1 from vertex1. A single node gives step 0,
      // so every vertex stays on the lower corner.
      step[a] = counts[a] > 1 ? width / float(counts[a] - 1) : 0.0f;
      first[a] = box.getVertex1()[a];
    } else {
      // A width of 10 in 4 cells gives step 2.5, with the first centre at vertex1 + 1.25.
      step[a] = width / float(counts[a]);
      first[a] = box.getVertex1()[a] + 0.5f * step[a];
    }
  }
  MarchingCubes<float> cubes;
  // Built in place: a copy would duplicate every triangle and star of a
  // mesh of millions of triangles.
  std::unique_ptr<TriMesh<float>> mesh(new TriMesh<float>(cubes.buildMesh(m, level, true)));
  mesh->scale(step);
  mesh->translate(first);
  return mesh;
}

void VDXDensityMappingWidget::viewButtonClick() {
  const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
  // Repeats the enabling rule: exactly one top-level item must be selected.
  if (selected.size() != 1 || selected.first()->parent() != nullptr) return;
  QTreeWidgetItem& mapItem = *selected.first();
  VDXDensityMap& map = *mapOf(mapItem);
  const VoxelMatrix<float>& matrix = map.getVoxelMatrix();

  VDXDensityMapViewDialog dialog(nullptr);
  // The dialog opens with the last accepted view settings, which are remembered across maps.
  dialog.setConfig(lastViewConfig_);
  dialog.setDensityRange(map.getDensityRange());
  if (VDXPrompter::current().exec(dialog) != QDialog::Accepted) return;
  const VDXDensityMapViewConfig view = dialog.getConfig();
  lastViewConfig_ = view;
  const bool counts = view.getViewType() == VDXDensityMapViewConfig::__viewTypeCounts;
  const bool percentile = view.getViewType() == VDXDensityMapViewConfig::__viewTypePercentile;
  // A percentile level is sampled using the map's shapes, so it cannot be computed once they are
  // gone.
  if (percentile && map.getConfig().getShapes().empty()) {
    VDXPrompter::current().message(
        QMessageBox::Warning, this, kPanelTitle,
        QStringLiteral("The shapes of this map are no longer available."));
    return;
  }

  RandomGenerator random;
  Vector<int> colour(3);
  // Each view gets a colour whose channels are drawn from the generator.
  for (int c = 0; c < 3; ++c) colour[c] = static_cast<int>(random.uniformL(255));

  std::unique_ptr<PainterGL<float>> painter;
  std::unique_ptr<TriMesh<float>> mesh;
  if (counts) {
    auto voxels = std::make_unique<VoxelMatrixPainterGL<float>>();
    ShapePainterAttributesGL a = voxels->getAttributes();
    a.setColor(colour);
    voxels->setAttributes(a);
    voxels->setVoxelMatrix(matrix);
    voxels->setBoundingBox(map.getConfig().getGrid().getBoundingBox());
    // Voxels are placed at nodes or at cell centres, by the same rule that isoSurface uses.
    voxels->setNodePlacement(map.valuesAtNodes());
    painter = std::move(voxels);
  } else {
    // The threshold is used as the iso level unless the percentile view converts a percentile of
    // the matrix into a level.
    float level = view.getThreshold();
    if (percentile) {
      HistogramDensityEstimator<float> sampler;
      sampler.setShapes(map.getConfig().getShapes());
      level = sampler.percentile(matrix, map.getConfig().getGrid(), view.getPercentile());
    }
    mesh = isoSurface(map, level);
    auto surface = std::make_unique<TriMeshPainterGL<float>>();
    ShapePainterAttributesGL a = surface->getAttributes();
    a.setColor(colour);
    surface->setAttributes(a);
    surface->setShape(*mesh);
    painter = std::move(surface);
  }
  // The reference is taken before the move, because addView hands ownership to the map. The tree
  // item and the canvas keep only raw pointers.
  PainterGL<float>& drawn = *painter;
  // The mesh is handed to the map together with its painter, since the painter was given the mesh
  // by reference.
  map.addView(std::move(painter), std::move(mesh));
  auto* const item = new QTreeWidgetItem(&mapItem, {view.getName()});
  item->setData(0, Qt::UserRole, QVariant::fromValue(&drawn));
  if (canvas_ != nullptr) canvas_->addPainter(drawn);
  refreshCanvas();
}

void VDXDensityMappingWidget::deleteView(QTreeWidgetItem& item) {
  PainterGL<float>& painter = *viewOf(item);
  // The painter leaves the canvas before the map destroys it, and the item is deleted last because
  // its parent is read first.
  if (canvas_ != nullptr) canvas_->removePainter(painter);
  mapOf(*item.parent())->removeView(painter);
  delete &item;
}

void VDXDensityMappingWidget::deleteMap(QTreeWidgetItem& item) {
  VDXDensityMap* const map = mapOf(item);
  if (canvas_ != nullptr)
    for (PainterGL<float>* const view : map->getViews()) canvas_->removePainter(*view);
  delete &item;
  maps_.erase(
      std::find_if(maps_.begin(), maps_.end(),
                   [&](const std::unique_ptr<VDXDensityMap>& m) { return m.get() == map; }));
}

void VDXDensityMappingWidget::deleteButtonClick() {
  // Views go first: deleting a map item deletes its child items, so a view selected together with
  // its map would otherwise be visited after being freed. The second query then returns only maps.
  for (QTreeWidgetItem* const item : tree_->selectedItems())
    if (item->parent() != nullptr) deleteView(*item);
  for (QTreeWidgetItem* const item : tree_->selectedItems()) deleteMap(*item);
  refreshCanvas();
}

void VDXDensityMappingWidget::saveButtonClick() {
  const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
  if (selected.size() != 1 || selected.first()->parent() != nullptr) return;
  const VDXDensityMap& map = *mapOf(*selected.first());
  const QString name = VDXPrompter::current().saveFileName(
      this, QStringLiteral("Save density map"), QString(), QStringLiteral("Voxel matrices (*.vm)"));
  if (name.isEmpty()) return;

  // Every target is known before anything is written, so that a refusal
  // leaves every file as it was.
  struct Surface {
    const Shape<float>* mesh;
    std::string file;
  };
  std::vector<Surface> surfaces;
  int existing = 0;
  const std::vector<PainterGL<float>*>& views = map.getViews();
  for (std::size_t i = 0; i < views.size(); ++i)
    if (const auto* const shape = dynamic_cast<const ShapePainterGL<float>*>(views[i])) {
      // Each file is the chosen path plus the view's index in two digits; a path of "a.vm" gives
      // "a.vm-03.tm" for the fourth view.
      const QString file = QString::asprintf("%s-%02d.tm", name.toUtf8().constData(), int(i));
      surfaces.push_back({&shape->getShape(), file.toStdString()});
      if (QFileInfo::exists(file)) ++existing;
    }
  // The question is asked only when some target already exists, with No as the default button.
  if (existing > 0 &&
      VDXPrompter::current().message(
          QMessageBox::Question, this, kPanelTitle,
          QStringLiteral("Replace the %1 existing iso-surface files?").arg(existing),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  // The matrix is written first, then each surface in view order.
  map.getVoxelMatrix().save(name.toStdString(), true);
  for (const Surface& surface : surfaces) surface.mesh->save(surface.file, true);
}
