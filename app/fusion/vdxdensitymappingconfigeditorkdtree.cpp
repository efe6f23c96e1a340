// The Poisson method's setting.
#include "app/fusion/vdxdensitymappingconfigeditorkdtree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <algorithm>

// Builds one horizontal row: the label, then a spin box for k from 1 to kMaxRank that starts at 1.
VDXDensityMappingConfigEditorKdTree::VDXDensityMappingConfigEditorKdTree(QWidget* parent)
    : QWidget(parent) {
  rank_ = new QSpinBox(this);
  rank_->setRange(1, kMaxRank);
  rank_->setSingleStep(1);
  rank_->setValue(1);
  auto* const layout = new QHBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Neighbour rank (k)"), this));
  layout->addWidget(rank_);
}

int VDXDensityMappingConfigEditorKdTree::neighbourRank() const { return rank_->value(); }

void VDXDensityMappingConfigEditorKdTree::setMaximumNeighbourRank(int rank) {
  // The bound is clamped to 1..20. When nothing is selected the dialog passes INT_MAX, which gives
  // 20, and a shape of 3 vertices gives 3. The spin box itself lowers a current value that lies
  // above the new bound.
  rank_->setMaximum(std::clamp(rank, 1, kMaxRank));
}
