// VDXStackAnnotationDialog: the modal dialog that edits the free-text
// annotation of a stack ("Stack annotation") or of one section ("Slice
// annotation").
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class StackSlice;
class VDXStack;

// A text editor above "Cancel" and "OK". OK stores the text as the file
// keeps it: line ends CR LF made LF, every other white space a blank, runs
// of blanks one blank, the ends trimmed; it stays disabled while a stack
// file could not hold that text (a literal escape word such as "__NL__").
// For a stack, OK marks it modified; for a section it posts a
// VDXSliceAnnotationEvent, on which the section's stack marks itself
// modified; either also when the text did not change. Cancel stores
// nothing. Annotations are not undoable.
//
// An annotation longer than VDXShownText::kTextLength characters (a stack
// file may hold one of a hundred megabytes, which Qt takes minutes to lay
// out, or crashes on) is shown cut short, read-only, above a note saying
// so; OK then stores and announces nothing, like Cancel, so the annotation
// stays whole as it is and is never written back cut.
class VDXStackAnnotationDialog : public QDialog {
  Q_OBJECT

 public:
  // No stack, no section.
  explicit VDXStackAnnotationDialog(QWidget* parent);

  // Forgets any section and shows the stack's annotation.
  void setStack(VDXStack& stack);
  // Forgets any stack and shows the section's annotation.
  void setSlice(StackSlice& slice);

  // The annotation text as it would be stored (UTF-8).
  static std::string normalisedAnnotation(const QString& text);

 public slots:
  // Stores the text and closes the dialog as accepted.
  void apply();

 private:
  // Shows the annotation, or its start read-only when it is too long.
  void showAnnotation(const std::string& annotation);
  void textChange();

  VDXStack* stack;
  StackSlice* slice;
  QPlainTextEdit* textEdit;
  QLabel* tooLongNote;
  QPushButton* okButton;
  // False while a cut annotation is shown: nothing is stored then.
  bool editable;
};
