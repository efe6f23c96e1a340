// VDXRenderingToolbar: the row of tool buttons above the rendering
// window's view.
#pragma once

#include <QFrame>

class QToolButton;

// Six buttons that only announce their clicks: reset the view, start or
// stop the random rotation, snapshot, video, and the previous ("P") and
// next ("N") open stack.
class VDXRenderingToolbar : public QFrame {
  Q_OBJECT

 public:
  explicit VDXRenderingToolbar(QWidget* parent);

  QToolButton* videoButton() const { return videoButton_; }

 signals:
  void homeClicked();
  void snapshotClicked();
  void randClicked();
  void videoStartClicked();
  void previousStackClicked();
  void nextStackClicked();

 private:
  QToolButton* videoButton_;
};
