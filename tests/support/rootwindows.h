// The program on the test's application object with its first root window,
// and small stacks to show in it, for the tests of the root window.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/core/vdxconfig.h"
#include "app/core/vdxstack.h"
#include "app/core/vdxstackserver.h"
#include "app/shell/vdxprogram.h"
#include "app/shell/vdxrootmediator.h"
#include "app/shell/vdxrootwindow.h"
#include "support/scriptedprompter.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"

// Every test starts from an empty settings store (window geometry and
// visibility included) and ends with every window and stack gone, closed
// by the program without a question. Public, so that helpers outside a
// test can use its members.
class RootWindowTest : public ::testing::Test {
 public:
  RootWindowTest() : program_(makeProgram()), window(program_->openWindow({})) {}

  // A stack of `sections` sections (named "<name>0", "<name>1", ...) on
  // 4 x 3 images in the test's folder, open, not modified.
  VDXStack& openStack(const std::string& name, int sections) {
    auto stack = std::make_unique<VDXStack>();
    stack->setName(name);
    for (int i = 0; i < sections; ++i) {
      const std::string section = name + std::to_string(i);
      const ImageSourceFile source = imageSource(dir / (section + ".tif"), 4, 3);
      appendSlice(*stack, &source).setName(section);
    }
    stack->setModified(false);
    return VDXStackServer::stackServer.addStack(std::move(stack));
  }

  // The command of the window's mediator with that text.
  static QAction& command(const VDXRootWindow& w, const QString& text) {
    for (QAction* const action : w.getMediator().actions())
      if (action->text() == text) return *action;
    ADD_FAILURE() << "no command " << text.toStdString();
    throw std::logic_error("no command");
  }
  QAction& command(const QString& text) const { return command(window, text); }

  // The texts of the enabled commands, in table order.
  static QStringList enabledCommands(const VDXRootWindow& w) {
    QStringList enabled;
    for (const QAction* const action : w.getMediator().actions())
      if (action->isEnabled()) enabled.append(action->text());
    return enabled;
  }

  VDXProgram& program() { return *program_; }

  TempDir dir;
  ScriptedPrompter prompter;

 private:
  static std::unique_ptr<VDXProgram> makeProgram() {
    QSettings(appOrganizationName, appName).clear();
    return std::make_unique<VDXProgram>(static_cast<QApplication&>(*QCoreApplication::instance()));
  }

  std::unique_ptr<VDXProgram> program_;

 protected:
  VDXRootWindow& window;
};
