// VDXNestedLoops: the event loops that run inside the program's own (the
// questions to the user: context menus, message boxes, dialogs; work that
// lets events through while it reports), so that what their callers stand
// on is not destroyed under them.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QMenu;

// A question runs an event loop of its own (QMenu::exec, QDialog::exec,
// Qt's file, colour and input dialogs) inside the handler that asked it.
// That loop delivers every event, deferred deletions included, while the
// handler and the menu or dialog on its stack frame still stand: a window
// deleted there takes its children with it, a menu or dialog on that
// frame among them, and the handler then returns into freed objects. So
// an owner about to destroy such a thing (a root window whose close is
// accepted) asks running() first, closes the menus (closeMenus) and waits
// for ended().
//
// VDXPrompter's own members mark every loop they run with a Scope; a
// prompter that answers without a loop (a test's) marks none. Work that
// lets pending events through while it reports (a root window's status
// bar during a stack's reading or writing) marks that processing too. GUI
// thread only.
class VDXNestedLoops : public QObject {
  Q_OBJECT

 public:
  // Marks one loop for the length of a scope; `menu` is the menu the loop
  // shows, if it is one.
  class Scope {
   public:
    explicit Scope(QMenu* menu = nullptr);
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope();

   private:
    const bool menu_;
  };

  static VDXNestedLoops& instance();

  // A loop is under way: its caller is still on the call stack.
  bool running() const { return loops_ > 0; }
  // Closes the menus under way, each with the submenus open above it, as
  // a click beside them does: their loops return with no entry chosen.
  // Dialogs are left to their answer.
  void closeMenus();

 signals:
  // The last loop under way has returned; its caller has not gone on yet,
  // so a receiver that would destroy what the caller uses connects it
  // queued.
  void ended();

 private:
  VDXNestedLoops() = default;

  int loops_ = 0;
  // The menus under way, innermost last.
  QList<QPointer<QMenu>> menus_;
};
