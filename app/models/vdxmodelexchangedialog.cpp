// The model transfer dialog.
#include "app/models/vdxmodelexchangedialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/models/vdxmodelexchangedialogmediator.h"
#include "app/views/vdxmodellistwidget.h"
#include "app/views/vdxstacklistwidget.h"
#include "app/widgets/vdxwindowgeometry.h"

namespace {

// One side's column: the stack list above the model label and list.
QVBoxLayout* transferSideColumn(VDXStackListWidget* stacks, QLabel* label,
                                VDXModelListWidget* models) {
  // Stretch factors 1 and 2 give the model list twice the extra height of the stack list.
  auto* column = new QVBoxLayout;
  column->setSpacing(5);
  column->addWidget(stacks, 1);
  column->addWidget(label);
  column->addWidget(models, 2);
  return column;
}

}  // namespace

// The widgets are handed to the mediator and initialized before they go into layouts; initialize
// fills both stack lists and sets the standard mode, which needs every setter to have run.
VDXModelExchangeDialog::VDXModelExchangeDialog(QWidget* parent)
    : QDialog(parent), mediator_(std::make_unique<VDXModelExchangeDialogMediator>(*this)) {
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  auto* leftStacks = new VDXStackListWidget(frame);
  auto* rightStacks = new VDXStackListWidget(frame);
  auto* leftModels = new VDXModelListWidget(frame);
  auto* rightModels = new VDXModelListWidget(frame);
  auto* leftLabel = new QLabel(QStringLiteral("Models:"), frame);
  auto* rightLabel = new QLabel(QStringLiteral("Models:"), frame);
  auto* leftToRight = new QPushButton(QStringLiteral(">"), frame);
  auto* rightToLeft = new QPushButton(QStringLiteral("<"), frame);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  // Close only closes the window; transfers are carried out at once by the arrows, so closing
  // undoes nothing.
  connect(close, &QPushButton::clicked, this, &QWidget::close);

  mediator_->setStackListWidgets(*leftStacks, *rightStacks);
  mediator_->setModelListWidgets(*leftModels, *rightModels);
  mediator_->setLeftToRightButton(*leftToRight);
  mediator_->setRightToLeftButton(*rightToLeft);
  mediator_->setModelLabelLeft(*leftLabel);
  mediator_->setModelLabelRight(*rightLabel);
  mediator_->initialize();

  auto* arrows = new QVBoxLayout;
  arrows->setSpacing(5);
  arrows->addStretch();
  arrows->addWidget(leftToRight);
  arrows->addWidget(rightToLeft);
  auto* columns = new QHBoxLayout(frame);
  columns->setSpacing(10);
  // Both sides are built the same way, with the arrows column between them.
  columns->addLayout(transferSideColumn(leftStacks, leftLabel, leftModels));
  columns->addLayout(arrows);
  columns->addLayout(transferSideColumn(rightStacks, rightLabel, rightModels));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);

  // Restored once the layout is complete, with a third of the desktop as the default.
  VDXWindowGeometry geometry(QStringLiteral("modelTransferDialog"), 1.0 / 3.0);
  geometry.restore(*this);
  geometry.track(*this);
  setWindowTitle(QStringLiteral("Model transfer"));
}

VDXModelExchangeDialog::~VDXModelExchangeDialog() = default;
