// VDXModelNameEditor: the "Name" box of the model dialogs: one line of text.
#pragma once

#include <QWidget>
#include <string>

class QLineEdit;

// Emits modified() when the user edits the text, never for setName or
// clear. A name too long to show (VDXShownText) shows cut, read-only: the
// box then gives back the whole name, so that a model is never renamed to
// the cut one.
class VDXModelNameEditor : public QWidget {
  Q_OBJECT

 public:
  explicit VDXModelNameEditor(QWidget* parent);

  // Shows the name (UTF-8), cut and read-only when too long to show.
  void setName(const std::string& name);
  void clear();
  // The text (the whole name while a cut one shows) without white space at
  // its ends and with every inner run of white space made one blank
  // (UTF-8).
  std::string getName() const;

 signals:
  void modified();

 private:
  QLineEdit* text_;
  // The whole name while it shows cut, else empty.
  std::string cutName_;
};
