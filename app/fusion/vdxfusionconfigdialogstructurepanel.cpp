// The structure panel of the configuration dialog.
#include "app/fusion/vdxfusionconfigdialogstructurepanel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/vdxguiguard.h"
#include "app/fusion/vdxfusionstructuretable.h"

// The table's signals pass through slots that keep the error button's state, then go out to the
// mediator.
VDXFusionConfigDialogStructurePanel::VDXFusionConfigDialogStructurePanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Reference structures and resampling"), parent) {
  table_ = new VDXFusionStructureTable(this);
  errorButton_ = new QPushButton(QStringLiteral("Compute resampling error"), this);
  // The button is enabled by selecting an uncomputed structure or by editing resampling values.
  errorButton_->setEnabled(false);
  auto* const buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  buttonRow->addWidget(errorButton_);
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addLayout(buttonRow);

  using Panel = VDXFusionConfigDialogStructurePanel;
  // Forwarded signal to signal; a reference flag does not touch the button.
  connect(table_, &VDXFusionStructureTable::referenceFlagChanged, this,
          &Panel::referenceFlagChanged);
  VDXGuiGuard::connect(table_, &VDXFusionStructureTable::resamplingValuesChanged, this,
                       &Panel::resamplingValuesChange);
  VDXGuiGuard::connect(table_, &VDXFusionStructureTable::resamplingErrorChanged, this,
                       &Panel::resamplingErrorChange);
  VDXGuiGuard::connect(table_, &QTableWidget::itemSelectionChanged, this,
                       &Panel::selectedStructuresChange);
  connect(errorButton_, &QPushButton::clicked, this, &Panel::errorButtonClicked);
}

void VDXFusionConfigDialogStructurePanel::clear() {
  table_->clearContents();
  // clearContents keeps the rows, so setRowCount(0) is needed to remove them.
  table_->setRowCount(0);
}

void VDXFusionConfigDialogStructurePanel::appendStructure(
    VDXFusionSurfaceStructure<float>& structure) {
  table_->appendStructure(structure);
}

void VDXFusionConfigDialogStructurePanel::updateStructure(
    VDXFusionSurfaceStructure<float>& structure) {
  table_->updateStructure(structure);
  // The structure's error may now be computed, so the button's state is re-evaluated.
  selectedStructuresChange();
}

std::vector<VDXFusionSurfaceStructure<float>*>
VDXFusionConfigDialogStructurePanel::selectedStructures() const {
  return table_->selectedStructures();
}

// An empty selection, or one whose errors are all non-negative, disables the button.
void VDXFusionConfigDialogStructurePanel::selectedStructuresChange() {
  bool uncomputed = false;
  for (const VDXFusionSurfaceStructure<float>* const structure : selectedStructures())
    if (structure->getResamplingError() < 0) uncomputed = true;
  errorButton_->setEnabled(uncomputed);
}

void VDXFusionConfigDialogStructurePanel::resamplingValuesChange(
    VDXFusionSurfaceStructure<float>& structure) {
  // New values make any stored error stale, so the button is enabled whatever the structure holds.
  errorButton_->setEnabled(true);
  emit resamplingValuesChanged(structure);
}

void VDXFusionConfigDialogStructurePanel::resamplingErrorChange(
    VDXFusionSurfaceStructure<float>& structure) {
  // A typed target error starts a search that sets the values and the error together, so there is
  // nothing left to compute.
  errorButton_->setEnabled(false);
  emit resamplingErrorChanged(structure);
}
