// A prompter that answers the program's questions from a script, so GUI
// tests run without a window manager and without nested event loops.
#pragma once

#include <QAction>
#include <QColor>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "app/core/vdxprompter.h"
#include "support/shownmenu.h"

// Installed for its lifetime. Every question is recorded in `asked` (its
// kind, title and text); answers come from the queues, first in first out:
// - message boxes: `buttons`; with none queued, the box's default button,
//   else its first button (an Error box is thus answered with OK);
// - our own dialogs and boxes built by the caller: `dialogs`, each a
//   function that fills the dialog and returns its result code; with none
//   queued the dialog is rejected;
// - menus: `menuChoices`, the text of the entry to choose (an entry that
//   does not exist, or none queued, dismisses the menu); a menu answered
//   is announced as shown (shownEntries) first;
// - file names, directories, colours, input values: their queues; with
//   none queued the question is cancelled.
// The cursor position is `cursor`.
class ScriptedPrompter : public VDXPrompter {
 public:
  struct Question {
    QString kind;  // "message", "dialog", "menu", "file", "directory", "color", "input"
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;  // of message boxes
  };

  std::vector<Question> asked;
  std::deque<QMessageBox::StandardButton> buttons;
  std::deque<std::function<int(QDialog&)>> dialogs;
  std::deque<QString> menuChoices;
  std::deque<QStringList> files;
  std::deque<QString> directories;
  std::deque<QColor> colors;
  std::deque<QVariant> inputs;
  QPoint cursor;

  ScriptedPrompter() : scope_(*this) {}

  // The questions of one kind, in order.
  std::vector<Question> askedOf(const QString& kind) const {
    std::vector<Question> result;
    for (const Question& q : asked)
      if (q.kind == kind) result.push_back(q);
    return result;
  }

  QMessageBox::StandardButton message(QMessageBox::Icon, QWidget*, const QString& title,
                                      const QString& text, QMessageBox::StandardButtons choices,
                                      QMessageBox::StandardButton defaultButton,
                                      Qt::TextFormat format) override {
    asked.push_back({"message", title, text, format});
    if (!buttons.empty()) return pop(buttons);
    if (defaultButton != QMessageBox::NoButton) return defaultButton;
    for (int bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1)
      if (choices.testFlag(static_cast<QMessageBox::StandardButton>(bit)))
        return static_cast<QMessageBox::StandardButton>(bit);
    return QMessageBox::NoButton;
  }

  int exec(QDialog& dialog) override {
    const auto* box = qobject_cast<QMessageBox*>(&dialog);
    asked.push_back({"dialog", dialog.windowTitle(), box != nullptr ? box->text() : QString()});
    if (dialogs.empty()) return QDialog::Rejected;
    return pop(dialogs)(dialog);
  }

  QAction* exec(QMenu& menu, const QPoint&) override {
    asked.push_back({"menu", menu.title(), QString()});
    if (menuChoices.empty()) return nullptr;
    const QString choice = pop(menuChoices);
    for (QAction* action : shownEntries(menu))
      if (action->text() == choice && action->isEnabled()) {
        action->trigger();
        return action;
      }
    return nullptr;
  }

  QColor color(const QColor&, QWidget*, const QString& title) override {
    asked.push_back({"color", title, QString()});
    return colors.empty() ? QColor() : pop(colors);
  }

  QString openFileName(QWidget*, const QString& caption, const QString&,
                       const QString&) override {
    const QStringList names = nextFiles(caption);
    return names.isEmpty() ? QString() : names.first();
  }
  QStringList openFileNames(QWidget*, const QString& caption, const QString&,
                            const QString&) override {
    return nextFiles(caption);
  }
  QString saveFileName(QWidget*, const QString& caption, const QString&,
                       const QString&) override {
    const QStringList names = nextFiles(caption);
    return names.isEmpty() ? QString() : names.first();
  }
  QString existingDirectory(QWidget*, const QString& caption, const QString&) override {
    asked.push_back({"directory", caption, QString()});
    return directories.empty() ? QString() : pop(directories);
  }

  bool getInt(QWidget*, const QString& title, const QString& label, int, int, int, int,
              int& result) override {
    return nextInput(title, label, [&](const QVariant& v) { result = v.toInt(); });
  }
  bool getDouble(QWidget*, const QString& title, const QString& label, double, double, double,
                 int, double& result) override {
    return nextInput(title, label, [&](const QVariant& v) { result = v.toDouble(); });
  }
  bool getText(QWidget*, const QString& title, const QString& label, const QString&,
               QString& result) override {
    return nextInput(title, label, [&](const QVariant& v) { result = v.toString(); });
  }
  bool getItem(QWidget*, const QString& title, const QString& label, const QStringList&, int,
               bool, QString& result) override {
    return nextInput(title, label, [&](const QVariant& v) { result = v.toString(); });
  }

  QPoint cursorPosition() override { return cursor; }

 private:
  template <class T>
  static T pop(std::deque<T>& queue) {
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
  }

  QStringList nextFiles(const QString& caption) {
    asked.push_back({"file", caption, QString()});
    return files.empty() ? QStringList() : pop(files);
  }

  bool nextInput(const QString& title, const QString& label,
                 const std::function<void(const QVariant&)>& take) {
    asked.push_back({"input", title, label});
    if (inputs.empty()) return false;
    take(pop(inputs));
    return true;
  }

  VDXPrompterScope scope_;
};
