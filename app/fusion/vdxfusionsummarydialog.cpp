// The summary of a normalisation.
#include "app/fusion/vdxfusionsummarydialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTextDocument>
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
  sized_ = settings.contains(geometry.sizeKey());
  if (settings.contains(geometry.positionKey()) || sized_) geometry.restore(*this);
  geometry.track(*this);
  setModal(false);
}

void VDXFusionSummaryDialog::setLog(const QString& log) {
  text_->setAcceptRichText(true);
  text_->setHtml(log);
  if (sized_) return;
  // Without a size of the user's, the whole log, within two thirds of the
  // screen: the frame, the margins and the button row around the text.
  QTextDocument& document = *text_->document();
  document.adjustSize();
  const QSize text = document.size().toSize();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const QSize around = sizeHint() - text_->sizeHint() + QSize(2 * bar, 2 * bar);
  const QSize screen = this->screen()->availableGeometry().size() * 2 / 3;
  resize((text + around).boundedTo(screen).expandedTo(minimumSizeHint()));
}
