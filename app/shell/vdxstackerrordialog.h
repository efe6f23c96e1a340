// VDXStackErrorDialog: the modal "Stack error messages" dialog, which shows
// what the stack reader logged while it opened a file.
#pragma once

#include <QDialog>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTextEdit;

// A warning picture and the banner ("Errors/warnings" until setBanner)
// above the read-only log, one line per paragraph, and an "OK" button, the
// default one (Return closes the dialog). Log lines are shown as plain
// text, whatever they hold; a byte that prints nothing (a control
// character, a byte of no UTF-8 character, an invisible format character)
// shows as \xhh, so a file of garbage is seen for what it is. When the
// stack was not opened (setStackOpened), a line above the log says so,
// and the lines of the errors that prevented it are shown in bold.
//
// A long log (a stack of a million missing images logs a million lines)
// shows kShownLines of its lines, then a last line "… and N more rejected
// statements" counting every rejected statement not shown, those the
// reader left out of its log included; the lines of fatal errors take
// their places first, wherever they come, then the log's first other
// lines, all in the log's order. A line longer than
// VDXShownText::kLineLength characters (a word of a hundred megabytes that
// the reader repeats) shows its start and "…": laying out all of it would
// take minutes and gigabytes, or crash. The whole log stays available
// through "Save log...", shown when anything was left out, which writes
// every line whole as the reader logged it to the file the user names
// (through VDXPrompter; a failed write names the file in the Error box),
// after the line "The stack was not opened." when it was not.
class VDXStackErrorDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kShownLines = 50;

  explicit VDXStackErrorDialog(QWidget* parent);

  // The front end passes "In " + the file name + ":".
  void setBanner(const QString& text);
  // The lines (UTF-8) replace the log, in order; an empty list changes
  // nothing. The dialog keeps a copy for "Save log...". The log of a
  // reader: its lines (StackIO::getLog), the places of its fatal lines
  // among them (StackIO::getFatalLines) and the count of the rejected
  // statements it left out of it (StackIO::getNumOmittedStatements), which
  // its last line then gives.
  void setLog(const std::vector<std::string>& lines, const std::vector<std::size_t>& fatalLines,
              std::uint64_t omitted);
  // A log of lines alone: none fatal, nothing left out.
  void setLog(const std::vector<std::string>& lines) { setLog(lines, {}, 0); }
  // Whether the stack the log is about was opened (the default); when it
  // was not, the dialog says so above the log.
  void setStackOpened(bool opened);

 private:
  // "Save log...": asks for a file and writes the whole log to it, one
  // line each, replacing the file atomically.
  void saveLog();
  // The line saying that the stack was not opened, which errors are
  // shown in bold telling why.
  void updateRefusal();

  QLabel* bannerLabel;
  QLabel* refusalLabel;
  QTextEdit* logView;
  QPushButton* saveButton;
  std::string log_;  // every line, each ended by a line break
  bool opened_ = true;
  // The fatal lines shown.
  std::size_t fatalShown_ = 0;
};
