// The summary of a normalisation.
#include "app/fusion/vdxfusionsummarydialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/widgets/vdxwindowgeometry.h"

VDXFusionSummaryDialog::VDXFusionSummaryDialog(QWidget* parent) : QDialog(parent) {
  auto* const frame = new QFrame(this);
  frame->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  text_ = new QTextEdit(frame);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QTextEdit::NoWrap);
  auto* const frameLayout = new QHBoxLayout(frame);
  frameLayout->addWidget(text_);

  auto* const ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setFixedSize(ok->sizeHint());
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* const buttons = new QHBoxLayout;
  buttons->addWidget(ok);

  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);

  VDXWindowGeometry geometry(QStringLiteral("fusionSummaryDialog"), 0.0);
  const QSettings settings;
  if (settings.contains(geometry.positionKey()) || settings.contains(geometry.sizeKey()))
    geometry.restore(*this);
  geometry.track(*this);
  setModal(false);
}

void VDXFusionSummaryDialog::setLog(const QString& log) {
  text_->setAcceptRichText(true);
  text_->setHtml(log);
}
