// The program's own prompter, Qt's real dialogs, on a platform without an
// X connection (these tests run on "offscreen"): every kind of question
// comes up and returns its answer; none of them needs the X server.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>

#include "app/core/vdxprompter.h"

namespace {

// Cancels the modal dialog once it is on the screen, as the user does (a
// message box by its Cancel button), and keeps what it was.
class CancelWhenShown {
 public:
  CancelWhenShown() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      timer_.stop();
      shown = dialog->metaObject()->className();
      auto* const box = qobject_cast<QMessageBox*>(dialog);
      if (box != nullptr && box->button(QMessageBox::Cancel) != nullptr)
        box->button(QMessageBox::Cancel)->click();
      else
        dialog->reject();
    });
    timer_.start();
  }

  std::string shown;

 private:
  QTimer timer_;
};

struct RealQuestion {
  std::string name;
  // Asks through the prompter; true when the answer is the cancelled one.
  std::function<bool(VDXPrompter&)> askCancelled;
  // The class of the dialog that came up.
  std::string dialog;
};

class RealPrompter : public testing::TestWithParam<RealQuestion> {};

// Each question used to crash before its dialog came up: the held closes
// of a question took the platform's X11 interface for an X connection.
TEST_P(RealPrompter, AsksThroughQtsOwnDialogs) {
  VDXPrompter& prompter = VDXPrompter::current();
  const CancelWhenShown user;
  EXPECT_TRUE(GetParam().askCancelled(prompter));
  EXPECT_EQ(user.shown, GetParam().dialog);
}

INSTANTIATE_TEST_SUITE_P(
    Questions, RealPrompter,
    testing::Values(
        RealQuestion{"MessageBox",
                     [](VDXPrompter& p) {
                       return p.message(QMessageBox::Warning, nullptr, "Closing stack...",
                                        "Stack \"s\" has been modified.",
                                        QMessageBox::Save | QMessageBox::Cancel) ==
                              QMessageBox::Cancel;
                     },
                     "QMessageBox"},
        RealQuestion{"OwnDialog",
                     [](VDXPrompter& p) {
                       QDialog dialog;
                       dialog.setModal(true);
                       return p.exec(dialog) == QDialog::Rejected;
                     },
                     "QDialog"},
        RealQuestion{"SaveFileDialog",
                     [](VDXPrompter& p) {
                       return p.saveFileName(nullptr, "Save stack as...", QString(), "*.sdf")
                           .isEmpty();
                     },
                     "QFileDialog"},
        RealQuestion{"TextInput",
                     [](VDXPrompter& p) {
                       QString name = "kept";
                       return !p.getText(nullptr, "Name", "Name:", "s", name) && name == "kept";
                     },
                     "QInputDialog"},
        RealQuestion{"Colour",
                     [](VDXPrompter& p) {
                       return !p.color(Qt::red, nullptr, "Colour").isValid();
                     },
                     "QColorDialog"}),
    [](const testing::TestParamInfo<RealQuestion>& info) { return info.param.name; });

}  // namespace
