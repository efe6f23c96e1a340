// The table widget of the measurement sheets.
#include "app/widgets/vdxtablewidget.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>

#include "app/core/vdxprompter.h"
#include "app/core/vdxshowntext.h"
#include "foundation/atomicfilewriter.h"
#include "foundation/filewriteerror.h"

namespace {

const QColor kTableShade(245, 245, 245);

// Each tab, carriage return or line feed becomes one space, so "a\r\nb" becomes "a  b" with two
// spaces.
QString tableLineText(QString text) {
  for (QChar& c : text)
    if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
      c = QLatin1Char(' ');
  return text;
}

// A cell or title showing the text cut to a name's length, keeping it
// whole for the text form when it was cut.
QTableWidgetItem* tableItem(const QString& text) {
  auto* const item = new QTableWidgetItem;
  VDXShownText::showName(*item, text);
  return item;
}

QString tableItemText(const QTableWidgetItem* item) {
  // A missing item reads as the empty text. Otherwise the whole name, not the cut text shown, is
  // flattened onto one line.
  return item == nullptr ? QString() : tableLineText(VDXShownText::wholeName(*item));
}

}  // namespace

VDXTableWidget::VDXTableWidget(QWidget* parent) : QTableWidget(parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

VDXTableWidget::~VDXTableWidget() = default;

void VDXTableWidget::setAlternateBackgroundColor() {
  // One brush shared by every cell shaded.
  const QBrush shade(kTableShade);
  // Updates are suspended so the loop does not repaint once per cell. Cells without an item are
  // skipped.
  setUpdatesEnabled(false);
  for (int row = 0; row < rowCount(); row += 2)
    for (int column = 0; column < columnCount(); ++column)
      if (QTableWidgetItem* const cell = item(row, column)) cell->setBackground(shade);
  setUpdatesEnabled(true);
}

QTableWidgetSelectionRange VDXTableWidget::selectedRange() const {
  const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
  return ranges.isEmpty() ? QTableWidgetSelectionRange() : ranges.first();
}

QString VDXTableWidget::selectionText(const QTableWidgetSelectionRange& r) const {
  // This guard returns before any title is read when the range has no columns.
  if (r.columnCount() <= 0) return QString();
  QStringList titles;
  // Each title is wrapped in double quotes. A 2-column, 1-row range gives "A" tab "B", then a line
  // break, then 1 tab 2.
  for (int column = r.leftColumn(); column <= r.rightColumn(); ++column)
    titles.append(QLatin1Char('"') + tableItemText(horizontalHeaderItem(column)) +
                  QLatin1Char('"'));
  QString text = titles.join(QLatin1Char('\t'));
  for (int row = r.topRow(); row <= r.bottomRow(); ++row) {
    QStringList cells;
    for (int column = r.leftColumn(); column <= r.rightColumn(); ++column)
      cells.append(tableItemText(item(row, column)));
    // Each row's line starts with its line break, so the text never ends with one.
    text += QLatin1Char('\n') + cells.join(QLatin1Char('\t'));
  }
  return text;
}

void VDXTableWidget::copySelection() const {
  QGuiApplication::clipboard()->setText(selectionText(selectedRange()), QClipboard::Clipboard);
}

void VDXTableWidget::save() const {
  const QString name = VDXPrompter::current().saveFileName(window(), QStringLiteral("Save table"),
                                                           QString(), QString());
  // An empty name means the question was cancelled, and nothing is written.
  if (name.isEmpty()) return;
  // The range covers every cell. With no columns its column count is 0, so the text is empty.
  const QTableWidgetSelectionRange whole(0, 0, rowCount() - 1, columnCount() - 1);
  const QByteArray bytes = selectionText(whole).toUtf8();
  try {
    AtomicFileWriter writer(QFile::encodeName(name).toStdString(),
                            "void VDXTableWidget::save() const", "Cannot write the table");
    writer.stream().write(bytes.constData(), bytes.size());
    // The bytes are written through the writer's stream and committed only after the whole text is
    // written.
    writer.commit();
  } catch (const FileWriteError&) {
    VDXPrompter::current().message(QMessageBox::Critical, window(), QStringLiteral("Write error"),
                                   QStringLiteral("Cannot write ") + name, QMessageBox::Ok,
                                   QMessageBox::NoButton, Qt::PlainText);
  }
}

void VDXTableWidget::setTitles(const QStringList& titles) {
  // Setting the column count first makes each header index below valid, and every column gets a
  // new header item.
  setColumnCount(static_cast<int>(titles.size()));
  for (int column = 0; column < titles.size(); ++column)
    setHorizontalHeaderItem(column, tableItem(titles[column]));
}

void VDXTableWidget::setText(int row, int column, const QString& text) {
  QTableWidgetItem* const cell = tableItem(text);
  // The edit flag is cleared on the item as well, on top of the table having no edit triggers.
  cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
  setItem(row, column, cell);
}
