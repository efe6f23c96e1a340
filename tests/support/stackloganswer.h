// An answer to the "Stack error messages" dialog for
// ScriptedPrompter::dialogs: the log lines as the dialog shows them.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QStringList>
#include <QTextEdit>
#include <functional>

// Takes the lines the dialog shows into `lines` when it runs, then runs
// `more` on it (when given) and accepts it.
inline std::function<int(QDialog&)> takeShownLog(QStringList& lines,
                                                 const std::function<void(QDialog&)>& more = {}) {
  return [&lines, more](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Stack error messages");
    lines = dialog.findChild<QTextEdit*>()->toPlainText().split('\n');
    if (more) more(dialog);
    return static_cast<int>(QDialog::Accepted);
  };
}
