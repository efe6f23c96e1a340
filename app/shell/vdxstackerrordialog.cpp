// The dialog of the stack reader's log.
#include "app/shell/vdxstackerrordialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/widgets/vdxicon.h"

VDXStackErrorDialog::VDXStackErrorDialog(QWidget* parent)
    : QDialog(parent),
      bannerLabel(new QLabel(QStringLiteral("Errors/warnings"), this)),
      logView(new QTextEdit(this)) {
  setWindowTitle(QStringLiteral("Stack error messages"));
  bannerLabel->setTextFormat(Qt::PlainText);
  logView->setReadOnly(true);
  logView->setMinimumSize(400, 300);
  auto* icon = new QLabel(this);
  icon->setPixmap(VDXIcon::pixmap(QStringLiteral("warning"), 32, devicePixelRatioF()));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addWidget(bannerLabel);
  top->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(5);
  layout->addLayout(top);
  layout->addWidget(logView, 1);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
}

void VDXStackErrorDialog::setBanner(const QString& text) { bannerLabel->setText(text); }

void VDXStackErrorDialog::setLog(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  logView->setPlainText(QString::fromStdString(lines.front()));
  QTextCursor cursor(logView->document());
  cursor.movePosition(QTextCursor::End);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    cursor.insertBlock();
    cursor.insertText(QString::fromStdString(lines[k]));
  }
}
