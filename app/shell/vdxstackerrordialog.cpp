// The dialog of the stack reader's log.
#include "app/shell/vdxstackerrordialog.h"

#include <QFile>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxshowntext.h"
#include "app/widgets/vdxicon.h"
#include "foundation/atomicfilewriter.h"

namespace {

constexpr char kNotOpened[] = "The stack was not opened.";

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

// The places of the lines a long log shows, in order: of the first
// `logged` lines, the fatal ones first (`fatalLines`, in order), up to
// `shown` of them, then the first others, up to `shown` in all.
std::vector<std::size_t> shownLines(std::size_t logged, const std::vector<std::size_t>& fatalLines,
                                    std::size_t shown) {
  std::vector<std::size_t> fatal;
  for (const std::size_t at : fatalLines)
    if (at < logged && fatal.size() < shown) fatal.push_back(at);
  std::vector<std::size_t> places;
  places.reserve(shown);
  auto nextFatal = fatalLines.begin();
  std::size_t others = shown - fatal.size();
  for (std::size_t at = 0; at < logged && others > 0; ++at) {
    while (nextFatal != fatalLines.end() && *nextFatal < at) ++nextFatal;
    if (nextFatal != fatalLines.end() && *nextFatal == at) continue;
    places.push_back(at);
    --others;
  }
  const auto middle = places.insert(places.end(), fatal.begin(), fatal.end());
  std::inplace_merge(places.begin(), middle, places.end());
  return places;
}

}  // namespace

VDXStackErrorDialog::VDXStackErrorDialog(QWidget* parent)
    : QDialog(parent),
      bannerLabel(new QLabel(QStringLiteral("Errors/warnings"), this)),
      refusalLabel(new QLabel(this)),
      logView(new QTextEdit(this)),
      saveButton(new QPushButton(QStringLiteral("Save log..."), this)) {
  setWindowTitle(QStringLiteral("Stack error messages"));
  bannerLabel->setTextFormat(Qt::PlainText);
  logView->setReadOnly(true);
  logView->setMinimumSize(400, 300);
  auto* icon = new QLabel(this);
  icon->setPixmap(VDXIcon::pixmap(QStringLiteral("warning"), 32, devicePixelRatioF()));
  refusalLabel->setTextFormat(Qt::PlainText);
  QFont bold = refusalLabel->font();
  bold.setBold(true);
  refusalLabel->setFont(bold);
  refusalLabel->hide();
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  // Return closes the dialog, whichever button had the focus last.
  ok->setDefault(true);
  saveButton->setAutoDefault(false);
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
  layout->addWidget(refusalLabel);
  layout->addWidget(logView, 1);
  layout->addLayout(buttons);
}

void VDXStackErrorDialog::setBanner(const QString& text) { bannerLabel->setText(text); }

void VDXStackErrorDialog::setLog(const std::vector<std::string>& lines,
                                 const std::vector<std::size_t>& fatalLines,
                                 std::uint64_t omitted) {
  if (lines.empty()) return;
  // One text rather than a copy of the list: a million lines are a
  // million allocations.
  std::size_t length = 0;
  for (const std::string& line : lines) length += line.size() + 1;
  log_.clear();
  log_.reserve(length);
  for (const std::string& line : lines) log_.append(line).push_back('\n');
  // The reader's count, its last line, gives way to the dialog's own,
  // which counts what is not shown.
  const std::size_t logged = lines.size() - (omitted > 0 ? 1 : 0);
  const std::vector<std::size_t> shown =
      shownLines(logged, fatalLines, static_cast<std::size_t>(kShownLines));
  bool cut = false;
  // Each line cut to what Qt lays out at once; the log keeps it whole.
  const auto shownLine = [&cut](const std::string& line) -> QString {
    const std::string_view kept = VDXShownText::prefix(line, VDXShownText::kLineLength);
    if (kept.size() == line.size()) return printableLine(kept);
    cut = true;
    return printableLine(kept) + QChar(VDXShownText::kCutMark);
  };
  QTextCharFormat plain;
  QTextCharFormat fatal;
  fatal.setFontWeight(QFont::Bold);
  logView->clear();
  QTextCursor cursor(logView->document());
  fatalShown_ = 0;
  auto nextFatal = fatalLines.begin();
  bool first = true;
  const auto newLine = [&cursor, &first] {
    if (!first) cursor.insertBlock();
    first = false;
  };
  for (const std::size_t at : shown) {
    newLine();
    while (nextFatal != fatalLines.end() && *nextFatal < at) ++nextFatal;
    const bool isFatal = nextFatal != fatalLines.end() && *nextFatal == at;
    fatalShown_ += isFatal ? 1 : 0;
    cursor.insertText(shownLine(lines[at]), isFatal ? fatal : plain);
  }
  const std::uint64_t more = (logged - shown.size()) + omitted;
  if (more > 0) {
    newLine();
    cursor.insertText(QStringLiteral("\u2026 and %1 more %2 (\"Save log...\" writes the whole log)")
                          .arg(more)
                          .arg(more == 1 ? QStringLiteral("rejected statement")
                                         : QStringLiteral("rejected statements")),
                      plain);
  }
  saveButton->setVisible(more > 0 || cut);
  updateRefusal();
}

void VDXStackErrorDialog::setStackOpened(bool opened) {
  opened_ = opened;
  updateRefusal();
}

void VDXStackErrorDialog::updateRefusal() {
  refusalLabel->setVisible(!opened_);
  if (opened_) return;
  if (fatalShown_ == 0)
    refusalLabel->setText(QString::fromLatin1(kNotOpened));
  else if (fatalShown_ == 1)
    refusalLabel->setText(QStringLiteral("The stack was not opened because of the error in bold."));
  else
    refusalLabel->setText(
        QStringLiteral("The stack was not opened because of the errors in bold."));
}

void VDXStackErrorDialog::saveLog() {
  const QString name =
      VDXPrompter::current().saveFileName(this, QStringLiteral("Save log"), QString(), QString());
  if (name.isEmpty()) return;
  AtomicFileWriter writer(QFile::encodeName(name).toStdString(),
                          "void VDXStackErrorDialog::saveLog()", "Cannot write the log");
  // As the dialog, the file says first that the stack was not opened.
  if (!opened_) writer.stream() << kNotOpened << '\n';
  writer.stream().write(log_.data(), static_cast<std::streamsize>(log_.size()));
  writer.commit();
}
