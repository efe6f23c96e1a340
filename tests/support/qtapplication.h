// The Qt application object of a test program that builds widgets, with a
// settings store in a temporary folder, never the user's.
//
// Include this header in exactly one source of the test program: it
// registers a GoogleTest environment that makes the application before the
// first test and destroys it after the last, and a listener that delivers
// what a test left posted before the next one starts. At the end of the
// process, every thread (Qt's own included) must have ended before the
// leak check runs: one that does not within ten seconds is named and
// fails the program.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QSettings>
#include <chrono>
#include <memory>

#include "app/core/vdxprocessthreads.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

// Registered while the program starts, before anything of Qt's.
inline const bool threadsAwaitedAtExit =
    (VDXProcessThreads::awaitAtExit(std::chrono::seconds(10), VDXProcessThreads::Remaining::Fail),
     true);

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    settingsDir_ = std::make_unique<TempDir>();
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
      for (const auto scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(format, scope, QString::fromStdString(settingsDir_->path()));
    application_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override {
    application_.reset();
    settingsDir_.reset();
  }

 private:
  // QApplication keeps references to both for its whole life.
  int argc_ = 1;
  char name_[10] = "veldra";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<TempDir> settingsDir_;
  std::unique_ptr<QApplication> application_;
};

inline ::testing::Environment* const qtApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// Work a test left posted (a deferred Error box above all) runs at that
// test's end, with a scripted prompter answering any question, so that it
// can neither open a real modal box in the next test (which would wait for
// a user) nor count in that test's answers.
class PostedEventsDrain : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (QCoreApplication::instance() == nullptr) return;
    const ScriptedPrompter prompter;
    QCoreApplication::sendPostedEvents();
  }
};

inline ::testing::TestEventListener* const postedEventsDrain = [] {
  auto* const drain = new PostedEventsDrain;
  ::testing::UnitTest::GetInstance()->listeners().Append(drain);
  return drain;
}();
