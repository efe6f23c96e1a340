// VDXModelNameEditor: the "Name" box of the model dialogs: one line of text.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

class QLineEdit;

// Emits modified() when the user edits the text, never for setName or
// clear. A name shows as text, which may not give its bytes back: a name
// too long to show (VDXShownText) shows cut, read-only; a name that is not
// valid UTF-8 shows replacement characters; a name with blanks the box
// would simplify shows them. So while the box shows the text it was given,
// it gives back the name it was given, byte for byte, and a model is
// renamed only by what the user types.
class VDXModelNameEditor : public QWidget {
  Q_OBJECT

 public:
  explicit VDXModelNameEditor(QWidget* parent);

  // Shows the name (UTF-8), cut and read-only when too long to show.
  void setName(const std::string& name);
  void clear();
  // The name given to setName, unchanged, while the text shown is the one
  // it showed (also after edits that came back to it); otherwise the text
  // without white space at its ends and with every inner run of white
  // space made one blank (UTF-8).
  std::string getName() const;

 signals:
  void modified();

 private:
  QLineEdit* text_;
  // The name given and the text that showed it (both empty once cleared).
  std::string name_;
  QString shownName_;
};
