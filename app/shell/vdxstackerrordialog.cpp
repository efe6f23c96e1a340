// The dialog of the stack reader's log.
#include "app/shell/vdxstackerrordialog.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string_view>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxshowntext.h"
#include "app/widgets/vdxicon.h"
#include "foundation/atomicfilewriter.h"

namespace {

// The length of the UTF-8 sequence at the start of `bytes` when it is a
// whole and shortest one of a character that prints (a blank prints, a
// control or format character does not); 0 otherwise.
std::size_t printableSequence(std::string_view bytes) {
  char32_t code = 0;
  const std::size_t length = VDXShownText::decode(bytes, code);
  return length > 0 && QChar::isPrint(code) ? length : 0;
}

// The line as text, each byte that prints nothing as \xhh.
QString printableLine(std::string_view line) {
  QString text;
  text.reserve(static_cast<qsizetype>(line.size()));
  while (!line.empty()) {
    const std::size_t length = printableSequence(line);
    if (length == 0) {
      text += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(line.front()), 2, 16,
                                          QLatin1Char('0'));
      line.remove_prefix(1);
    } else {
      text += QString::fromUtf8(line.data(), static_cast<qsizetype>(length));
      line.remove_prefix(length);
    }
  }
  return text;
}

}  // namespace

VDXStackErrorDialog::VDXStackErrorDialog(QWidget* parent)
    : QDialog(parent),
      bannerLabel(new QLabel(QStringLiteral("Errors/warnings"), this)),
      logView(new QTextEdit(this)),
      saveButton(new QPushButton(QStringLiteral("Save log..."), this)) {
  setWindowTitle(QStringLiteral("Stack error messages"));
  bannerLabel->setTextFormat(Qt::PlainText);
  logView->setReadOnly(true);
  logView->setMinimumSize(400, 300);
  auto* icon = new QLabel(this);
  icon->setPixmap(VDXIcon::pixmap(QStringLiteral("warning"), 32, devicePixelRatioF()));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  VDXGuiGuard::connect(saveButton, &QPushButton::clicked, this, &VDXStackErrorDialog::saveLog);
  saveButton->hide();
  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addWidget(bannerLabel);
  top->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(saveButton);
  buttons->addWidget(ok);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(5);
  layout->addLayout(top);
  layout->addWidget(logView, 1);
  layout->addLayout(buttons);
}

void VDXStackErrorDialog::setBanner(const QString& text) { bannerLabel->setText(text); }

void VDXStackErrorDialog::setLog(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  // One text rather than a copy of the list: a million lines are a
  // million allocations.
  std::size_t length = 0;
  for (const std::string& line : lines) length += line.size() + 1;
  log_.clear();
  log_.reserve(length);
  for (const std::string& line : lines) log_.append(line).push_back('\n');
  const std::size_t shown = std::min<std::size_t>(lines.size(), kShownLines);
  bool cut = false;
  // Each line cut to what Qt lays out at once; the log keeps it whole.
  const auto shownLine = [&cut](const std::string& line) -> QString {
    const std::string_view kept = VDXShownText::prefix(line, VDXShownText::kLineLength);
    if (kept.size() == line.size()) return printableLine(kept);
    cut = true;
    return printableLine(kept) + QChar(VDXShownText::kCutMark);
  };
  logView->setPlainText(shownLine(lines.front()));
  QTextCursor cursor(logView->document());
  cursor.movePosition(QTextCursor::End);
  for (std::size_t k = 1; k < shown; ++k) {
    cursor.insertBlock();
    cursor.insertText(shownLine(lines[k]));
  }
  const std::size_t more = lines.size() - shown;
  if (more > 0) {
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("... and %1 more %2 (\"Save log...\" writes the whole log)")
                          .arg(more)
                          .arg(more == 1 ? QStringLiteral("line") : QStringLiteral("lines")));
  }
  saveButton->setVisible(more > 0 || cut);
}

void VDXStackErrorDialog::saveLog() {
  const QString name =
      VDXPrompter::current().saveFileName(this, QStringLiteral("Save log"), QString(), QString());
  if (name.isEmpty()) return;
  AtomicFileWriter writer(QFile::encodeName(name).toStdString(),
                          "void VDXStackErrorDialog::saveLog()", "Cannot write the log");
  writer.stream().write(log_.data(), static_cast<std::streamsize>(log_.size()));
  writer.commit();
}
