// The program's prompter: Qt's own dialogs.
#include "app/core/vdxprompter.h"

#include <QColorDialog>
#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>

#include "app/core/vdxheldcloses.h"
#include "app/core/vdxnestedloops.h"

// Null means no scope is active, and current() then returns the built-in prompter that uses Qt's
// dialogs.
VDXPrompter* VDXPrompter::installed_ = nullptr;

namespace {

// The loop of a modal question, which takes the closes that work held
// back before it (VDXHeldCloses).
struct ModalQuestion {
  // Members are built in the order they are declared and destroyed in reverse order, so heldCloses
  // ends before the loop stops being counted.
  const VDXNestedLoops::Scope loop;
  const VDXHeldCloses heldCloses;
};

}  // namespace

VDXPrompter::~VDXPrompter() = default;

VDXPrompter& VDXPrompter::current() {
  // Built on the first call; while a VDXPrompterScope is active, the prompter it installed takes
  // precedence.
  static VDXPrompter qtDialogs;
  return installed_ != nullptr ? *installed_ : qtDialogs;
}

QMessageBox::StandardButton VDXPrompter::message(QMessageBox::Icon icon, QWidget* parent,
                                                 const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton,
                                                 Qt::TextFormat format) {
  QMessageBox box(icon, title, text, buttons, parent);
  box.setTextFormat(format);
  // NoButton leaves the choice of the default button to Qt.
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  // Declared after the box, the question is destroyed first, so ended() may be emitted while the
  // box still exists; receivers that destroy things therefore connect queued.
  const ModalQuestion question;
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

int VDXPrompter::exec(QDialog& dialog) {
  const ModalQuestion question;
  return dialog.exec();
}

QAction* VDXPrompter::exec(QMenu& menu, const QPoint& globalPosition) {
  // A menu gets only a loop scope, with no held closes, and it is registered so that closeMenus
  // can close it; the QPointer becomes null if the menu is deleted.
  const VDXNestedLoops::Scope loop(&menu);
  return menu.exec(globalPosition);
}

QColor VDXPrompter::color(const QColor& initial, QWidget* parent, const QString& title) {
  const ModalQuestion question;
  // Cancelling gives an invalid colour, which callers have to check.
  return QColorDialog::getColor(initial, parent, title);
}

QString VDXPrompter::openFileName(QWidget* parent, const QString& caption,
                                  const QString& directory, const QString& filter) {
  const ModalQuestion question;
  // Cancelling gives an empty name.
  return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QStringList VDXPrompter::openFileNames(QWidget* parent, const QString& caption,
                                       const QString& directory, const QString& filter) {
  const ModalQuestion question;
  return QFileDialog::getOpenFileNames(parent, caption, directory, filter);
}

QString VDXPrompter::saveFileName(QWidget* parent, const QString& caption,
                                  const QString& directory, const QString& filter) {
  const ModalQuestion question;
  // The dialog's own overwrite confirmation runs inside this same marked loop.
  return QFileDialog::getSaveFileName(parent, caption, directory, filter);
}

QString VDXPrompter::existingDirectory(QWidget* parent, const QString& caption,
                                       const QString& directory) {
  const ModalQuestion question;
  // Cancelling gives an empty path.
  return QFileDialog::getExistingDirectory(parent, caption, directory);
}

bool VDXPrompter::getInt(QWidget* parent, const QString& title, const QString& label, int value,
                         int minimum, int maximum, int step, int& result) {
  // ok starts false so that result keeps the caller's value unless the user accepts; for example,
  // cancel leaves result at 7 if it was 7.
  bool ok = false;
  const ModalQuestion question;
  const int answer = QInputDialog::getInt(parent, title, label, value, minimum, maximum, step, &ok);
  if (ok) result = answer;
  return ok;
}

bool VDXPrompter::getDouble(QWidget* parent, const QString& title, const QString& label,
                            double value, double minimum, double maximum, int decimals,
                            double& result) {
  bool ok = false;
  const ModalQuestion question;
  const double answer =
      QInputDialog::getDouble(parent, title, label, value, minimum, maximum, decimals, &ok);
  // The answer is written only when the user accepts, as with getInt.
  if (ok) result = answer;
  return ok;
}

bool VDXPrompter::getText(QWidget* parent, const QString& title, const QString& label,
                          const QString& text, QString& result) {
  bool ok = false;
  const ModalQuestion question;
  // Normal echo shows the typed text; the caller's text is the initial contents.
  const QString answer =
      QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
  if (ok) result = answer;
  return ok;
}

bool VDXPrompter::getItem(QWidget* parent, const QString& title, const QString& label,
                          const QStringList& items, int current, bool editable,
                          QString& result) {
  bool ok = false;
  const ModalQuestion question;
  // With editable, the answer may be text that is not among the items.
  const QString answer = QInputDialog::getItem(parent, title, label, items, current, editable, &ok);
  if (ok) result = answer;
  return ok;
}

// Reading the position through the prompter lets a test supply a fixed point.
QPoint VDXPrompter::cursorPosition() { return QCursor::pos(); }

// Keeping the previous pointer makes scopes nest: installing A then B and ending B restores A, and
// ending A restores null.
VDXPrompterScope::VDXPrompterScope(VDXPrompter& prompter) : previous_(VDXPrompter::installed_) {
  VDXPrompter::installed_ = &prompter;
}

// This restores the pointer saved at construction, whatever was installed in between.
VDXPrompterScope::~VDXPrompterScope() { VDXPrompter::installed_ = previous_; }
