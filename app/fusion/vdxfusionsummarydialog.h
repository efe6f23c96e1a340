// VDXFusionSummaryDialog: the HTML log of a normalisation in a read-only
// text view.
#pragma once

#include <QDialog>

class QTextEdit;

// Non-modal; "OK" accepts it. Its position and size are kept under
// "fusionSummaryDialog/pos" and "fusionSummaryDialog/size" on every move
// and resize, and restored (clamped to the desktop) when the store holds
// them; otherwise the window system places it, and a log given sizes it to
// show the whole log, within two thirds of the screen. That fit is not
// stored, so until a size is stored every summary fits its own log.
// Several may be open at once, each with its own copy of a log.
class VDXFusionSummaryDialog : public QDialog {
  Q_OBJECT

 public:
  explicit VDXFusionSummaryDialog(QWidget* parent);

  // Shows the text as rich text.
  void setLog(const QString& log);
  QTextEdit& textView() const { return *text_; }

 protected:
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QTextEdit* text_;
  // Whether the size came from the store.
  bool sized_;
  // The size of the fit to the log until a resize to another size.
  QSize fitted_;
};
