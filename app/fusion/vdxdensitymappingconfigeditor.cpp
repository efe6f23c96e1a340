// The method and grid part of the density mapping dialog.
#include "app/fusion/vdxdensitymappingconfigeditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "app/core/vdxguiguard.h"
#include "app/fusion/vdxdensitymappingconfigeditorkdtree.h"
#include "app/fusion/vdxdensitymappingconfigeditorkernel.h"
#include "app/fusion/vdxdensitymappinggrideditor.h"

VDXDensityMappingConfigEditor::VDXDensityMappingConfigEditor(QWidget* parent) : QWidget(parent) {
  existing_ = new QComboBox(this);
  // The "Default" entry carries a default-constructed configuration in a QVariant (the metatype is
  // declared), which existingConfigActivated reads back with value<>().
  existing_->addItem(QStringLiteral("Default"), QVariant::fromValue(VDXDensityMappingConfig()));
  method_ = new QComboBox(this);
  // The list order matches the enum values 0, 1 and 2, so getConfig casts currentIndex() straight
  // to a method.
  method_->addItems(
      {QStringLiteral("Histogram"), QStringLiteral("Kernel"), QStringLiteral("Poisson")});
  const int kernel = static_cast<int>(DensityMappingMethod::Kernel);
  // A disabled item of the combo box's standard item model cannot be chosen; the tooltip says why.
  if (auto* const model = qobject_cast<QStandardItemModel*>(method_->model()))
    model->item(kernel)->setEnabled(false);
  method_->setItemData(kernel, QStringLiteral("Kernel density estimation is not available."),
                       Qt::ToolTipRole);
  grid_ = new VDXDensityMappingGridEditor(this);
  kernel_ = new VDXDensityMappingConfigEditorKernel(this);
  kdTree_ = new VDXDensityMappingConfigEditorKdTree(this);
  // Both panels start hidden, matching the first method, Histogram; methodActivated shows at most
  // one of them.
  kernel_->hide();
  kdTree_->hide();

  auto* const choices = new QGridLayout;
  choices->addWidget(new QLabel(QStringLiteral("Configure as"), this), 0, 0);
  choices->addWidget(existing_, 0, 1);
  choices->addWidget(new QLabel(QStringLiteral("Method"), this), 1, 0);
  choices->addWidget(method_, 1, 1);
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(5);
  layout->addLayout(choices);
  layout->addWidget(grid_);
  layout->addWidget(kernel_);
  layout->addWidget(kdTree_);

  using E = VDXDensityMappingConfigEditor;
  // activated is emitted only on a choice by the user, not on setCurrentIndex, so setConfig
  // calling methodActivated does not emit it again.
  VDXGuiGuard::connect(existing_, qOverload<int>(&QComboBox::activated), this,
                       &E::existingConfigActivated);
  VDXGuiGuard::connect(method_, qOverload<int>(&QComboBox::activated), this, &E::methodActivated);
  // The grid editor's bounding box change is passed on as this editor's own signal.
  connect(grid_, &VDXDensityMappingGridEditor::boundingBoxChanged, this, &E::boundingBoxChanged);
}

void VDXDensityMappingConfigEditor::setMinimumBoundingBox(const BoundingBox<float>& box) {
  grid_->setMinimumBoundingBox(box);
}

void VDXDensityMappingConfigEditor::addExistingConfig(const VDXDensityMappingConfig& config) {
  existing_->addItem(config.getName(), QVariant::fromValue(config));
}

VDXDensityMappingConfig VDXDensityMappingConfigEditor::getConfig() const {
  VDXDensityMappingConfig config;
  config.setMethod(static_cast<DensityMappingMethod>(method_->currentIndex()));
  config.setGrid(grid_->getGrid());
  // The rank is read whichever method is shown. The name, shapes, masks, bandwidth and kernel keep
  // their defaults; the kernel panel's settings are not read.
  config.setNeighbourRank(kdTree_->neighbourRank());
  return config;
}

void VDXDensityMappingConfigEditor::setConfig(const VDXDensityMappingConfig& config) {
  // Goes through methodActivated, so the combo box and the visible panel change together.
  methodActivated(static_cast<int>(config.getMethod()));
  grid_->setGrid(config.getGrid());
}

void VDXDensityMappingConfigEditor::methodActivated(int method) {
  // For example, method 2 selects "Poisson", hides the kernel panel and shows the neighbour rank.
  method_->setCurrentIndex(method);
  kernel_->hide();
  kdTree_->hide();
  if (method == static_cast<int>(DensityMappingMethod::Kernel)) kernel_->show();
  if (method == static_cast<int>(DensityMappingMethod::Poisson)) kdTree_->show();
}

void VDXDensityMappingConfigEditor::existingConfigActivated(int index) {
  // The configuration stored with the entry at index is read back; setConfig then applies only its
  // method and grid.
  setConfig(existing_->itemData(index).value<VDXDensityMappingConfig>());
}
