// VDXPrompter: every modal question the program asks the user, and the
// pointer position it reads, behind one replaceable object.
#pragma once

#include <QColor>
#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QStringList>

class QAction;
class QDialog;
class QMenu;
class QWidget;

// Message boxes, our own modal dialogs, file, colour and input dialogs,
// context menus and the cursor position all go through
// VDXPrompter::current(). The base class asks through Qt's own dialogs and
// is the program's prompter; each of its questions runs an event loop of
// its own, marked for its length in VDXNestedLoops, so that no window is
// destroyed under it, and each but the menus takes the windows' closes
// that work held back before it (VDXHeldCloses). A test installs a prompter of its own with
// VDXPrompterScope and answers every question without a window manager or
// a nested event loop.
//
// Every member runs on the GUI thread and returns the user's answer: the
// button clicked, the dialog's result code, the action chosen (null when
// the menu was dismissed), a name (empty when cancelled), an invalid colour
// when cancelled, or false from the input dialogs when cancelled.
class VDXPrompter {
 public:
  VDXPrompter() = default;
  VDXPrompter(const VDXPrompter&) = delete;
  VDXPrompter& operator=(const VDXPrompter&) = delete;
  virtual ~VDXPrompter();

  // The prompter in use.
  static VDXPrompter& current();

  // A message box with the icon, title, text and buttons; the text format
  // is Qt::PlainText wherever the text holds user data (names), so that
  // markup in a name shows literally.
  virtual QMessageBox::StandardButton message(
      QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
      QMessageBox::StandardButtons buttons = QMessageBox::Ok,
      QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
      Qt::TextFormat format = Qt::AutoText);

  // Runs a dialog the caller built and filled (our own dialogs, a message
  // box with buttons of its own, a file dialog with options and a size)
  // and returns its result code; the caller reads the answer from it.
  virtual int exec(QDialog& dialog);

  // Pops the menu up at a global position and returns the action chosen.
  virtual QAction* exec(QMenu& menu, const QPoint& globalPosition);

  virtual QColor color(const QColor& initial, QWidget* parent, const QString& title);

  virtual QString openFileName(QWidget* parent, const QString& caption, const QString& directory,
                               const QString& filter);
  virtual QStringList openFileNames(QWidget* parent, const QString& caption,
                                    const QString& directory, const QString& filter);
  virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& directory,
                               const QString& filter);
  virtual QString existingDirectory(QWidget* parent, const QString& caption,
                                    const QString& directory);

  virtual bool getInt(QWidget* parent, const QString& title, const QString& label, int value,
                      int minimum, int maximum, int step, int& result);
  virtual bool getDouble(QWidget* parent, const QString& title, const QString& label,
                         double value, double minimum, double maximum, int decimals,
                         double& result);
  virtual bool getText(QWidget* parent, const QString& title, const QString& label,
                       const QString& text, QString& result);
  virtual bool getItem(QWidget* parent, const QString& title, const QString& label,
                       const QStringList& items, int current, bool editable, QString& result);

  // The pointer's position on the screen, in global coordinates.
  virtual QPoint cursorPosition();

 private:
  friend class VDXPrompterScope;
  static VDXPrompter* installed_;
};

// Makes a prompter the current one for the length of a scope and puts the
// previous one back at its end. Scopes nest.
class VDXPrompterScope {
 public:
  explicit VDXPrompterScope(VDXPrompter& prompter);
  VDXPrompterScope(const VDXPrompterScope&) = delete;
  VDXPrompterScope& operator=(const VDXPrompterScope&) = delete;
  ~VDXPrompterScope();

 private:
  VDXPrompter* previous_;
};
