// VDXStackErrorDialog: the modal "Stack error messages" dialog, which shows
// what the stack reader logged while it opened a file.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QTextEdit;

// A warning picture and the banner ("Errors/warnings" until setBanner)
// above the read-only log, one line per paragraph, and an "OK" button.
// Log lines are shown as plain text, whatever they hold.
class VDXStackErrorDialog : public QDialog {
  Q_OBJECT

 public:
  explicit VDXStackErrorDialog(QWidget* parent);

  // The front end passes "In " + the file name + ":".
  void setBanner(const QString& text);
  // The lines (UTF-8) replace the log, in order; an empty list changes
  // nothing.
  void setLog(const std::vector<std::string>& lines);

 private:
  QLabel* bannerLabel;
  QTextEdit* logView;
};
