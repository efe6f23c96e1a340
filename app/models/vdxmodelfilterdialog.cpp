// The model filter dialog.
#include "app/models/vdxmodelfilterdialog.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

#include "app/models/vdxmodelfilterdialogmediator.h"
#include "app/views/vdxmodellistwidget.h"

namespace {

// The dialog's size and position are stored under this key when it is destroyed and read back when
// it is built, so each new dialog opens where the last one was closed.
const QString kFilterDialogGeometryKey = QStringLiteral("modelFilterDialog/geometry");

}  // namespace

// The mediator is built before any widget exists, so it only keeps a reference to the dialog here;
// it gets its widgets through the setters further down. The widgets are children of the dialog or
// its frame, so Qt deletes them with it.
VDXModelFilterDialog::VDXModelFilterDialog()
    : mediator_(std::make_unique<VDXModelFilterDialogMediator>(*this)) {
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  auto* referenceList = new VDXModelListWidget(frame);
  auto* modelList = new VDXModelListWidget(frame);
  auto* modes = new QGroupBox(frame);
  auto* removeLabel = new QLabel(QStringLiteral("<b>Remove:</b>"), modes);
  auto* nonIntersecting =
      new QRadioButton(QStringLiteral("Models not intersecting the reference"), modes);
  auto* notIncluded =
      new QRadioButton(QStringLiteral("Points not included in the reference"), modes);
  // The ids 0 and 1 are the values the mediator reads through checkedId(); id 0 must stay equal to
  // its kRemoveNonIntersectingModels, and any other id runs the points filter.
  auto* modeGroup = new QButtonGroup(this);
  modeGroup->setExclusive(true);
  modeGroup->addButton(nonIntersecting, 0);
  modeGroup->addButton(notIncluded, 1);
  // Checking the first button gives the group a checked id from the start, so the first filter is
  // the default.
  nonIntersecting->setChecked(true);
  auto* apply = new QPushButton(QStringLiteral("Apply"), this);
  auto* close = new QPushButton(QStringLiteral("Close"), this);

  auto* referenceColumn = new QVBoxLayout;
  referenceColumn->addWidget(new QLabel(QStringLiteral("<b>Reference model:</b>"), frame));
  referenceColumn->addWidget(referenceList);
  auto* modelColumn = new QVBoxLayout;
  modelColumn->addWidget(new QLabel(QStringLiteral("<b>Models to process:</b>"), frame));
  modelColumn->addWidget(modelList);
  auto* lists = new QHBoxLayout;
  lists->addLayout(referenceColumn);
  lists->addLayout(modelColumn);
  auto* modeLayout = new QVBoxLayout(modes);
  modeLayout->addWidget(removeLabel);
  modeLayout->addWidget(nonIntersecting);
  modeLayout->addWidget(notIncluded);
  auto* frameLayout = new QVBoxLayout(frame);
  // Stretch factor 1 lets the two lists take all extra height while the filter choice keeps its
  // natural size.
  frameLayout->addLayout(lists, 1);
  frameLayout->addWidget(modes);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(5);
  buttons->addStretch();
  buttons->addWidget(apply);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);

  // All four widgets and the group are handed over before any stack can be set, because setStack
  // goes through updateModelLists, which uses both lists and the Apply button.
  mediator_->setApplyButton(*apply);
  mediator_->setCancelButton(*close);
  mediator_->setReferenceModelListWidget(*referenceList);
  mediator_->setModelListWidget(*modelList);
  mediator_->setModeButtonGroup(*modeGroup);
  // Either list's selection change re-evaluates whether Apply is enabled.
  for (VDXModelListWidget* list : {referenceList, modelList})
    connect(list, &QListWidget::itemSelectionChanged, mediator_.get(),
            &VDXModelFilterDialogMediator::modelSelectionChange);

  const QSettings settings;
  // On the first opening nothing is stored, so the layout's default size is kept.
  if (settings.contains(kFilterDialogGeometryKey))
    restoreGeometry(settings.value(kFilterDialogGeometryKey).toByteArray());
  setWindowTitle(QStringLiteral("Filtering models"));
}

VDXModelFilterDialog::~VDXModelFilterDialog() {
  QSettings().setValue(kFilterDialogGeometryKey, saveGeometry());
}

void VDXModelFilterDialog::setStack(VDXStack& stack) { mediator_->setStack(stack); }
