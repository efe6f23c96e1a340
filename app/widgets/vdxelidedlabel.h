// VDXElidedLabel: a one-line text field that never asks for more room than
// it is given: a text too long for it is cut short with an ellipsis.
#pragma once

#include <QFrame>
#include <QString>

class QPaintEvent;
class QResizeEvent;

// Shows as much of its text as its width allows, the end replaced by "…"
// when the whole does not fit (nothing when not even that fits); the whole
// text is then its tool tip, shown as typed and wrapped
// (VDXShownText::toolTip), none while it fits. Its size hint is the
// whole text; its minimum width is its frame's, whatever the text, so no
// text widens its layout or the window around it. Passive: it shows what
// it is given. GUI thread only.
class VDXElidedLabel : public QFrame {
 public:
  explicit VDXElidedLabel(QWidget* parent);

  void setText(const QString& text);
  // The whole text, however much of it shows.
  const QString& text() const { return text_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The text as it fits in the contents rectangle.
  QString fittingText() const;
  void updateToolTip();

  QString text_;
};
