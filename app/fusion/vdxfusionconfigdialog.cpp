// The normalisation configuration dialog.
#include "app/fusion/vdxfusionconfigdialog.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <algorithm>

#include "app/fusion/vdxfusionconfigdialogmediator.h"
#include "app/fusion/vdxfusionconfigdialogstructurepanel.h"
#include "app/fusion/vdxfusionstrategypanel.h"
#include "app/views/vdxstacklistwidget.h"
#include "app/widgets/vdxsplitter.h"

namespace {

// Written by resizeEvent on every resize and read back by the constructor of the next dialog.
const char* const kConfigDialogGeometryKey = "fusionConfigDialog/geometry";

}  // namespace

// Each widget is created before the mediator, because the mediator's setters need it. The setters
// must all run before initialize, which uses every widget.
VDXFusionConfigDialog::VDXFusionConfigDialog(QWidget* parent) : QDialog(parent) {
  auto* const frame = new QFrame(this);
  frame->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  nameEdit_ = new QLineEdit(frame);
  auto* const nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(QStringLiteral("Name"), frame));
  nameRow->addWidget(nameEdit_);

  splitter_ = new VDXSplitter(frame, QStringLiteral("fusionConfigDialogSplitter"));
  splitter_->setChildrenCollapsible(false);
  stackList_ = new VDXStackListWidget(splitter_);
  stackList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  structurePanel_ = new VDXFusionConfigDialogStructurePanel(splitter_);
  splitter_->addWidget(stackList_, 150);
  splitter_->addWidget(structurePanel_, 350);
  strategyPanel_ = new VDXFusionStrategyPanel(frame);
  // The mediator enables the structure panel once the selection shares a structure, and the
  // strategy panel once some structure is a reference.
  structurePanel_->setEnabled(false);
  strategyPanel_->setEnabled(false);
  auto* const choiceRow = new QHBoxLayout;
  choiceRow->addWidget(splitter_, 1);
  choiceRow->addWidget(strategyPanel_, 0);

  // Under the panels that the selection greys, so that the user reads why.
  reasonLabel_ = new QLabel(frame);
  // Plain text, so that stack or model names in the refusal are shown literally and never taken as
  // rich text.
  reasonLabel_->setTextFormat(Qt::PlainText);
  reasonLabel_->setWordWrap(true);

  auto* const frameLayout = new QVBoxLayout(frame);
  frameLayout->addLayout(nameRow);
  frameLayout->addLayout(choiceRow);
  frameLayout->addWidget(reasonLabel_);

  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  auto* const cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  okButton_->setFixedSize(okButton_->sizeHint());
  cancelButton->setFixedSize(cancelButton->sizeHint());
  // The mediator's first selectedStacksChange, run from initialize, decides OK's state.
  okButton_->setEnabled(false);
  // Only Cancel is wired here. OK is wired in the mediator, which accepts only after the engine's
  // input check passes.
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  auto* const buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  buttonRow->addWidget(okButton_);
  buttonRow->addWidget(cancelButton);

  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttonRow);

  mediator_ = new VDXFusionConfigDialogMediator(this);
  mediator_->setNameLineEdit(*nameEdit_);
  mediator_->setStackListWidget(*stackList_);
  mediator_->setReferenceStructurePanel(*structurePanel_);
  mediator_->setFusionStrategyPanel(*strategyPanel_);
  mediator_->setOKButton(*okButton_);
  mediator_->setReasonLabel(*reasonLabel_);
  // This runs selectedStacksChange once with nothing selected, so the reason label opens on the
  // too-few-stacks refusal and OK stays disabled.
  mediator_->initialize();

  splitter_->restore();
  setWindowTitle(QStringLiteral("Spatial normalization configuration"));
  const QSettings settings;
  if (settings.contains(kConfigDialogGeometryKey)) {
    QRect rectangle = settings.value(kConfigDialogGeometryKey).toRect();
    const QScreen* const screen = QGuiApplication::primaryScreen();
    // boundedTo runs first so that the clamp's upper bound is never below its lower one. Example:
    // available width 1920 from x 0, saved left 1800, width 400: left becomes clamp(1800, 0, 1520)
    // = 1520, and the right edge lands on 1919.
    if (screen != nullptr && rectangle.isValid()) {
      const QRect available = screen->availableVirtualGeometry();
      rectangle.setSize(rectangle.size().boundedTo(available.size()));
      rectangle.moveLeft(std::clamp(rectangle.left(), available.left(),
                                    available.right() + 1 - rectangle.width()));
      rectangle.moveTop(std::clamp(rectangle.top(), available.top(),
                                   available.bottom() + 1 - rectangle.height()));
    }
    // A stored value that is not a valid rectangle leaves the default geometry.
    if (rectangle.isValid()) setGeometry(rectangle);
  }
}

VDXFusionConfigDialog::~VDXFusionConfigDialog() = default;

// The stacks and structures are not restored, because selectedStacksChange rebuilds the structures
// from the selection.
void VDXFusionConfigDialog::setConfig(const VDXFusionConfig<float>& config) {
  nameEdit_->setText(config.getName());
  strategyPanel_->setFusionStrategy(config.getStrategy());
}

VDXFusionConfig<float> VDXFusionConfigDialog::fusionConfig() const {
  return mediator_->fusionConfig();
}

void VDXFusionConfigDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Only resizes are saved, since moveEvent is not overridden; a moved but unresized dialog
  // reopens at the last size's position.
  QSettings().setValue(kConfigDialogGeometryKey, geometry());
}
