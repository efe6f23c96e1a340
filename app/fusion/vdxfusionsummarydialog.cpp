// The summary of a normalisation.
#include "app/fusion/vdxfusionsummarydialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMoveEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/widgets/vdxwindowgeometry.h"

namespace {

// Where the position and size are kept.
VDXWindowGeometry kept() { return VDXWindowGeometry(QStringLiteral("fusionSummaryDialog"), 0.0); }

}  // namespace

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

  const QSettings settings;
  sized_ = settings.contains(kept().sizeKey());
  if (settings.contains(kept().positionKey()) || sized_) kept().restore(*this);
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
  fitted_ = (text + around).boundedTo(screen).expandedTo(minimumSizeHint());
  resize(fitted_);
}

void VDXFusionSummaryDialog::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  QSettings().setValue(kept().positionKey(), pos());
}

void VDXFusionSummaryDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The fit is the log's size, not the user's: stored, it would keep every
  // later summary from fitting its own log. (A hidden dialog gets the
  // fit's resize only when shown.)
  if (event->size() == fitted_) return;
  fitted_ = QSize();
  QSettings().setValue(kept().sizeKey(), size());
}
