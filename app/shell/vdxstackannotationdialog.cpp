// The annotation dialog.
#include "app/shell/vdxstackannotationdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/vdxeventserver.h"
#include "app/core/vdxguiguard.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxstack.h"
#include "stack/stackfiletext.h"

VDXStackAnnotationDialog::VDXStackAnnotationDialog(QWidget* parent)
    : QDialog(parent),
      stack(nullptr),
      slice(nullptr),
      textEdit(new QPlainTextEdit(this)),
      tooLongNote(new QLabel(QStringLiteral("This annotation is too long to be edited here: it is "
                                            "shown cut short and stays whole as it is."),
                             this)),
      okButton(new QPushButton(QStringLiteral("OK"), this)),
      editable(true) {
  // The editor keeps at least its hinted size, so the layout cannot squeeze it away.
  textEdit->setMinimumSize(textEdit->minimumSizeHint());
  tooLongNote->setWordWrap(true);
  // The note stays hidden until showAnnotation meets an annotation too long to edit.
  tooLongNote->hide();
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(okButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(textEdit, 1);
  layout->addWidget(tooLongNote);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // OK runs apply rather than accept, so the text is stored before the dialog closes.
  VDXGuiGuard::connect(okButton, &QPushButton::clicked, this, &VDXStackAnnotationDialog::apply);
  VDXGuiGuard::connect(textEdit, &QPlainTextEdit::textChanged, this,
                       &VDXStackAnnotationDialog::textChange);
}

// For example, "a\r\n\t b  " becomes "a\n\t b  " once CR LF is made LF. The tab becomes a blank,
// the blanks after it merge into it, and the trailing run merges too, giving "a\n b ", which is
// trimmed to "a\n b". A lone CR counts as white space and becomes a blank.
std::string VDXStackAnnotationDialog::normalisedAnnotation(const QString& text) {
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QString normalised;
  normalised.reserve(lines.size());
  for (const QChar c : lines) {
    const QChar kept = c == QLatin1Char('\n') || !c.isSpace() ? c : QLatin1Char(' ');
    // Only blanks are merged: line breaks are never merged, so empty lines survive inside the
    // text.
    if (kept == QLatin1Char(' ') && normalised.endsWith(QLatin1Char(' '))) continue;
    normalised += kept;
  }
  // The trim also drops line breaks at either end.
  return normalised.trimmed().toStdString();
}

void VDXStackAnnotationDialog::setStack(VDXStack& s) {
  // Only one target is held at a time, so apply writes to either the stack or the section, never
  // to both.
  slice = nullptr;
  stack = &s;
  setWindowTitle(QStringLiteral("Stack annotation"));
  showAnnotation(s.getAnnotation());
}

void VDXStackAnnotationDialog::setSlice(StackSlice& s) {
  stack = nullptr;
  slice = &s;
  setWindowTitle(QStringLiteral("Slice annotation"));
  showAnnotation(s.getAnnotation());
}

void VDXStackAnnotationDialog::showAnnotation(const std::string& annotation) {
  // Set before the text, whose change enables OK by it.
  editable = VDXShownText::fits(annotation, VDXShownText::kTextLength);
  textEdit->setReadOnly(!editable);
  tooLongNote->setVisible(!editable);
  // The text shown is VDXShownText's form of the annotation, the cut start when it is too long.
  textEdit->setPlainText(VDXShownText::text(annotation));
}

void VDXStackAnnotationDialog::textChange() {
  // A read-only annotation keeps OK enabled so that OK can close the dialog. An editable one
  // enables OK only when a stack file can hold the normalised text.
  okButton->setEnabled(!editable ||
                       stackFileHoldsText(normalisedAnnotation(textEdit->toPlainText())));
}

void VDXStackAnnotationDialog::apply() {
  // A cut annotation is never written back: OK only closes the dialog.
  if (!editable) {
    accept();
    return;
  }
  const std::string annotation = normalisedAnnotation(textEdit->toPlainText());
  // A stack is marked modified here directly, whereas a section announces the change through an
  // event. With neither set, nothing is stored and the dialog still closes as accepted.
  if (stack != nullptr) {
    stack->setAnnotation(annotation);
    stack->setModified(true);
  } else if (slice != nullptr) {
    slice->setAnnotation(annotation);
    VDXSliceAnnotationEvent event(*slice);
    VDXEventServer::notifyEvent(event);
  }
  accept();
}
