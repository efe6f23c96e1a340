// The GUI boundary: errors raised where no box may open at once are
// reported after the handler returns, once; guarded connections catch what
// their slot throws.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>
#include <stdexcept>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxshowntext.h"
#include "foundation/exception.h"
#include "foundation/filewriteerror.h"
#include "foundation/valueerror.h"
#include "support/scriptedprompter.h"

namespace {

// Lets the queued calls posted so far run.
void deliverPosted() { QCoreApplication::processEvents(); }

TEST(GuiGuardDeferred, ReportsAfterTheHandlerReturnsAndOnlyOnceWhilePending) {
  ScriptedPrompter prompter;
  bool reportedInside = true;
  EXPECT_FALSE(VDXGuiGuard::runDeferred([] { throwError<ValueError>("paint", "Bad level"); }));
  reportedInside = !prompter.asked.empty();
  // A handler that fails on every repaint: the second error arrives while
  // the first box is still pending and is dropped.
  EXPECT_FALSE(VDXGuiGuard::runDeferred([] { throw std::runtime_error("again"); }));
  EXPECT_FALSE(reportedInside);
  deliverPosted();
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].title, "Error");
  EXPECT_EQ(prompter.asked[0].text, "Bad level");
  EXPECT_EQ(prompter.asked[0].format, Qt::PlainText);
  // Once the box has been answered, a new error shows again.
  EXPECT_FALSE(VDXGuiGuard::runDeferred([] { throw 7; }));
  deliverPosted();
  ASSERT_EQ(prompter.asked.size(), 2u);
  EXPECT_EQ(prompter.asked[1].text, "No details available");
  EXPECT_TRUE(VDXGuiGuard::runDeferred([] {}));
  deliverPosted();
  EXPECT_EQ(prompter.asked.size(), 2u);
}

// The Error box shows a text too long to lay out (a file named after
// objects of a stack, a name in a message) cut, with the cut mark.
TEST(GuiGuardDeferred, ShowsTextsTooLongToLayOutCut) {
  ScriptedPrompter prompter;
  const std::string file = "/d/" + std::string(100'000, 'f');
  EXPECT_FALSE(VDXGuiGuard::runDeferred(
      [&file] { throwFileError<FileWriteError>("write", "Cannot write", file); }));
  deliverPosted();
  VDXGuiGuard::showError(nullptr, QString(100'000, QLatin1Char('t')));
  const QString mark = QChar(VDXShownText::kCutMark);
  ASSERT_EQ(prompter.asked.size(), 2u);
  EXPECT_TRUE(prompter.asked[0].text ==
              "Cannot write: /d/" + QString(VDXShownText::kTextLength - 17, QLatin1Char('f')) +
                  mark)
      << prompter.asked[0].text.size() << " characters";
  EXPECT_TRUE(prompter.asked[1].text == QString(VDXShownText::kTextLength, QLatin1Char('t')) + mark)
      << prompter.asked[1].text.size() << " characters";
}

class Receiver : public QObject {
 public:
  int received = 0;
  void take(int value) {
    received = value;
    if (value < 0) throw std::invalid_argument("negative");
  }
};

class Sender : public QObject {
  Q_OBJECT
 signals:
  void sent(int value, const QString& extra);
};

TEST(GuiGuardConnect, TheSlotTakesTheSignalsArgumentsAndItsErrorsStopAtTheGuard) {
  ScriptedPrompter prompter;
  Sender sender;
  Receiver receiver;
  VDXGuiGuard::connect(&sender, &Sender::sent, &receiver, &Receiver::take);
  emit sender.sent(5, "x");
  EXPECT_EQ(receiver.received, 5);
  EXPECT_TRUE(prompter.asked.empty());
  emit sender.sent(-1, "x");
  EXPECT_EQ(receiver.received, -1);
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "negative");

  // The deferred form, for worker results and bus deliveries.
  Receiver later;
  VDXGuiGuard::connect(&sender, &Sender::sent, &later, &Receiver::take,
                       VDXGuiGuard::Report::Deferred);
  emit sender.sent(-2, "y");
  EXPECT_EQ(prompter.asked.size(), 2u);  // the immediate receiver's box
  deliverPosted();
  ASSERT_EQ(prompter.asked.size(), 3u);
  EXPECT_EQ(prompter.asked[2].text, "negative");
}

}  // namespace

#include "guard_test.moc"
