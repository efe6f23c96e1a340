// Answers the modal box that the code under test opens next, recording its
// title and text, so that tests of the GUI's error boundary do not block.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

// Arms a zero timer that fires inside the box's own event loop, records the
// box and closes it as OK would. One catcher answers one box; a catcher
// destroyed before any box opened disarms its timer.
class ModalCatcher {
 public:
  ModalCatcher() {
    QTimer::singleShot(0, &context_, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr) return;
      ++count;
      title = modal->windowTitle();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        text = box->text();
        box->button(QMessageBox::Ok)->click();
      } else {
        modal->close();
      }
    });
  }

  QObject context_;
  int count = 0;
  QString title;
  QString text;
};
