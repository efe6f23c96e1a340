// VDXTableWidget: a read-only table that saves its contents as a
// tab-separated text file and copies its selected cells to the clipboard
// in the same text form.
#pragma once

#include <QString>
#include <QStringList>
#include <QTableWidget>

// The base of the measurement tables. The derived tables fill the cells
// and the column titles; every cell they fill holds an item, and a cell or
// title without one reads as an empty text. A cell or title shows its text
// cut to a name's length (VDXShownText: names come from stacks), and the
// text form takes it whole.
//
// Text form of a range (rows top to bottom, columns left to right): a line
// of the column titles, each in double quotes, separated by tabs; then,
// for each row, a line break followed by the cells' display texts
// separated by tabs; no line break after the last row. A tab, carriage
// return or line break inside a title or a cell becomes one blank, so a
// title such as "Area\n[µm^2]" stays on the title line and no cell shifts
// the columns after it. A range without columns gives the empty text.
// Text is UTF-8 (the micro sign of the units survives a save).
class VDXTableWidget : public QTableWidget {
  Q_OBJECT

 public:
  // No edit triggers; the selection mode is QTableWidget's (extended)
  // unless the derived table changes it.
  explicit VDXTableWidget(QWidget* parent);
  ~VDXTableWidget() override;

  // Every cell of the rows 0, 2, 4, ... gets the background RGB
  // (245, 245, 245); odd rows keep the default. Repainting is suspended
  // meanwhile.
  void setAlternateBackgroundColor();
  // The first of the selected ranges, or an empty range.
  QTableWidgetSelectionRange selectedRange() const;
  QString selectionText(const QTableWidgetSelectionRange& r) const;
  // Puts the text of selectedRange() on the clipboard (empty when nothing
  // is selected).
  void copySelection() const;
  // Asks for a file name ("Save table", no folder, no filter) and writes
  // the text of the whole table to it. A cancelled question writes
  // nothing. The file is replaced atomically: any failure (folder not
  // writable, disk full) leaves an existing file as it was and shows the
  // critical box "Write error", "Cannot write " + file name.
  void save() const;

 protected:
  // The column count becomes the number of titles, each title a header
  // item.
  void setTitles(const QStringList& titles);
  // Cell (row, column) holds a read-only item with the text.
  void setText(int row, int column, const QString& text);
};
