// VDXStackErrorDialog: the modal "Stack error messages" dialog, which shows
// what the stack reader logged while it opened a file.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTextEdit;

// A warning picture and the banner ("Errors/warnings" until setBanner)
// above the read-only log, one line per paragraph, and an "OK" button.
// Log lines are shown as plain text, whatever they hold; a byte that
// prints nothing (a control character, a byte of no UTF-8 character, an
// invisible format character) shows as \xhh, so a file of garbage is
// seen for what it is.
//
// A long log (a stack of a million missing images logs a million lines)
// shows its first kShownLines lines and a last line counting the others,
// and a line longer than VDXShownText::kLineLength characters (a word of
// a hundred megabytes that the reader repeats) shows its start and "…":
// laying out all of it would take minutes and gigabytes, or crash. The
// whole log stays available through "Save log...", shown when anything
// was left out, which writes every line whole as the reader logged it to
// the file the user names (through VDXPrompter; a failed write names the
// file in the Error box).
class VDXStackErrorDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kShownLines = 50;

  explicit VDXStackErrorDialog(QWidget* parent);

  // The front end passes "In " + the file name + ":".
  void setBanner(const QString& text);
  // The lines (UTF-8) replace the log, in order; an empty list changes
  // nothing. The dialog keeps a copy for "Save log...".
  void setLog(const std::vector<std::string>& lines);

 private:
  // "Save log...": asks for a file and writes the whole log to it, one
  // line each, replacing the file atomically.
  void saveLog();

  QLabel* bannerLabel;
  QTextEdit* logView;
  QPushButton* saveButton;
  std::string log_;  // every line, each ended by a line break
};
