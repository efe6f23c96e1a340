/*
 * Tests the progress classes. A ProgressSubject keeps a list of ProgressMonitor objects and calls
 * them in registration order, setting each monitor's current subject for the length of the call. A
 * ProgressProxy is a monitor and a subject at once: it re-sends what it receives and passes cancel
 * to the subject delivering at that moment. A ProgressChain joins several subjects into one job
 * and merges their steps into a percentage. RecordingMonitor logs what arrives and from whom, and
 * CancelButton cancels from inside a delivery.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/progresschain.h"
#include "foundation/progressmonitor.h"
#include "foundation/progressproxy.h"
#include "foundation/progresssubject.h"

namespace {

// Logs every notification it receives, with the subject that delivered it.
class RecordingMonitor : public ProgressMonitor {
 public:
  // Each override prefixes its notification with its kind, so one log can be compared against the
  // full sequence.
  void subjectStarted(const std::string& m) override { record("started " + m); }
  void subjectFinished(const std::string& m) override { record("finished " + m); }
  void subjectCanceled(const std::string& m) override { record("canceled " + m); }
  void subjectProgressed(const std::string& m) override { record("message " + m); }
  void subjectProgressed(unsigned int step, unsigned int total) override {
    record(std::to_string(step) + "/" + std::to_string(total));
  }

  std::vector<std::string> log;
  std::vector<ProgressSubject*> senders;

 private:
  void record(const std::string& entry) {
    log.push_back(entry);
    // currentSubject is set only while a notification is being delivered, so reading it here
    // captures the sender.
    senders.push_back(currentSubject());
  }
};

// Cancels `target` from inside a step notification, as a dialog's cancel
// button does while the interface handles pending input.
class CancelButton : public ProgressMonitor {
 public:
  // Holds a reference, so the target must outlive the button.
  explicit CancelButton(ProgressSubject& target) : target_(target) {}
  void subjectProgressed(unsigned int, unsigned int) override { target_.cancel(); }

 private:
  ProgressSubject& target_;
};

// Reads the count back from print's text; 10 is the length of "Monitors: ".
std::size_t monitorCount(const ProgressSubject& subject) {
  std::ostringstream os;
  subject.print(os, "s");
  const std::string text = os.str();
  return std::stoul(text.substr(text.find("Monitors: ") + 10));
}

using Log = std::vector<std::string>;

TEST(ProgressSubject, PrintsItsNameAndMonitorCount) {
  ProgressSubject subject;
  RecordingMonitor a, b;
  subject.addMonitor(a);
  subject.addMonitor(b);
  std::ostringstream os;
  subject.print(os, "Job");
  EXPECT_EQ(os.str(), "Job\nMonitors: 2\n");
}

TEST(ProgressSubject, KeepsEachMonitorOnceAndIgnoresUnknownRemovals) {
  // Adding a twice still leaves two monitors, and removing one that was never added changes
  // nothing. Once a is removed it receives nothing more.
  ProgressSubject subject;
  RecordingMonitor a, b, stranger;
  subject.addMonitor(a);
  subject.addMonitor(b);
  subject.addMonitor(a);
  subject.removeMonitor(stranger);
  EXPECT_EQ(monitorCount(subject), 2u);
  subject.notifyStarted("x");
  EXPECT_EQ(a.log, Log{"started x"});
  subject.removeMonitor(a);
  subject.notifyFinished("y");
  EXPECT_EQ(a.log, Log{"started x"});
  EXPECT_EQ(b.log, (Log{"started x", "finished y"}));
}

TEST(ProgressSubject, DeliversEveryKindInRegistrationOrderWithItselfAsSender) {
  // second is registered before first, so it is called first. After the deliveries end, the
  // recorder has no current subject.
  ProgressSubject subject;
  std::vector<int> order;
  struct Ordered : ProgressMonitor {
    Ordered(std::vector<int>& o, int i) : order(o), id(i) {}
    void subjectStarted(const std::string&) override { order.push_back(id); }
    std::vector<int>& order;
    int id;
  } first(order, 1), second(order, 2);
  RecordingMonitor recorder;
  subject.addMonitor(second);
  subject.addMonitor(first);
  subject.addMonitor(recorder);
  subject.notifyStarted("a");
  subject.notifyProgressed(3, 7);
  subject.notifyProgressed("b");
  subject.notifyCanceled("c");
  subject.notifyFinished("d");
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
  EXPECT_EQ(recorder.log, (Log{"started a", "3/7", "message b", "canceled c", "finished d"}));
  for (ProgressSubject* sender : recorder.senders) EXPECT_EQ(sender, &subject);
  EXPECT_FALSE(recorder.hasSubject());
  EXPECT_EQ(recorder.currentSubject(), nullptr);
}

TEST(ProgressSubject, ListChangesDuringADeliveryAffectTheSameWalk) {
  ProgressSubject subject;
  RecordingMonitor late, shifted;
  // Appends `late` and removes itself on its first notification.
  struct Changer : ProgressMonitor {
    Changer(ProgressSubject& s, ProgressMonitor& l) : subject(s), late(l) {}
    void subjectStarted(const std::string&) override {
      subject.addMonitor(late);
      subject.removeMonitor(*this);
    }
    ProgressSubject& subject;
    ProgressMonitor& late;
  } changer(subject, late);
  subject.addMonitor(changer);
  subject.addMonitor(shifted);
  subject.notifyStarted("x");
  // The removal shifted `shifted` into the changer's position, which the walk
  // had passed; `late` was appended and reached.
  EXPECT_TRUE(shifted.log.empty());
  EXPECT_EQ(late.log, Log{"started x"});
  // changer is gone, which leaves shifted and late.
  EXPECT_EQ(monitorCount(subject), 2u);
}

TEST(ProgressSubject, CopiesAndAssignmentsStartFresh) {
  // A copy or assignment takes neither the monitors nor the canceled flag, and the target also
  // loses its own. Self-assignment keeps both.
  ProgressSubject source;
  RecordingMonitor monitor;
  source.addMonitor(monitor);
  source.cancel();

  ProgressSubject copy(source);
  EXPECT_FALSE(copy.isCanceled());
  EXPECT_EQ(monitorCount(copy), 0u);

  ProgressSubject target;
  RecordingMonitor other;
  target.addMonitor(other);
  target.cancel();
  target = source;
  EXPECT_FALSE(target.isCanceled());
  EXPECT_EQ(monitorCount(target), 0u);

  const ProgressSubject& self = source;
  source = self;
  EXPECT_TRUE(source.isCanceled());
  EXPECT_EQ(monitorCount(source), 1u);
}

TEST(ProgressSubject, CancelSetsTheFlagUntilReset) {
  ProgressSubject subject;
  EXPECT_FALSE(subject.isCanceled());
  subject.cancel();
  EXPECT_TRUE(subject.isCanceled());
  // reset clears the flag that cancel set.
  subject.reset();
  EXPECT_FALSE(subject.isCanceled());
}

TEST(ProgressMonitor, CurrentSubjectIsClearedEvenWhenAHandlerThrows) {
  // The throw leaves notifyStarted in the middle of a delivery, and the monitor's current subject
  // must still be cleared.
  struct Throwing : ProgressMonitor {
    void subjectStarted(const std::string&) override { throw 1; }
  } monitor;
  ProgressSubject subject;
  subject.addMonitor(monitor);
  EXPECT_THROW(subject.notifyStarted("x"), int);
  EXPECT_FALSE(monitor.hasSubject());
}

TEST(ProgressProxy, RelaysEveryNotificationThroughItsOwnNotifyCalls) {
  // Overrides one notification, as a bridge to toolkit signals does.
  struct Bridge : ProgressProxy {
    // Stores 2·1000 + 9 = 2009 for the one step notification, then calls the base version so the
    // relay to screen still happens.
    void notifyProgressed(unsigned int step, unsigned int total) override {
      bridged.push_back(step * 1000 + total);
      ProgressProxy::notifyProgressed(step, total);
    }
    std::vector<unsigned int> bridged;
  } proxy;
  ProgressSubject worker;
  RecordingMonitor screen;
  worker.addMonitor(proxy);
  proxy.addMonitor(screen);
  worker.notifyStarted("a");
  worker.notifyProgressed(2, 9);
  worker.notifyProgressed("b");
  worker.notifyCanceled("c");
  worker.notifyFinished("d");
  EXPECT_EQ(screen.log, (Log{"started a", "2/9", "message b", "canceled c", "finished d"}));
  // The screen sees the proxy, not the worker, as the sender, because the proxy re-notifies in its
  // own name.
  for (ProgressSubject* sender : screen.senders) EXPECT_EQ(sender, &proxy);
  EXPECT_EQ(proxy.bridged, std::vector<unsigned int>{2009});
}

TEST(ProgressProxy, CancelReachesTheObservedSubjectOnlyDuringADelivery) {
  ProgressProxy proxy;
  ProgressSubject worker;
  worker.addMonitor(proxy);

  // No delivery is running, so cancel only sets the proxy's own flag.
  proxy.cancel();
  EXPECT_TRUE(proxy.isCanceled());
  EXPECT_FALSE(worker.isCanceled());

  // A monitor of the proxy presses "cancel" while the worker notifies.
  CancelButton button(proxy);
  proxy.addMonitor(button);
  // Clears the flag left by the earlier cancel, so the true checked below comes from the button's
  // cancel during the delivery.
  proxy.reset();
  worker.notifyProgressed(1, 2);
  EXPECT_TRUE(worker.isCanceled());
  EXPECT_TRUE(proxy.isCanceled());
}

TEST(ProgressProxy, CopyStartsFreshInBothRoles) {
  ProgressProxy proxy;
  RecordingMonitor screen;
  proxy.addMonitor(screen);
  proxy.cancel();
  const ProgressProxy copy(proxy);
  EXPECT_FALSE(copy.isCanceled());
  EXPECT_FALSE(copy.hasSubject());
  EXPECT_EQ(monitorCount(copy), 0u);
}

// The interface thread cancels while a worker notifies: the proxy's current
// subject and the canceled flags are shared between the two threads. Run under
// ThreadSanitizer this must report no race; under any build the worker must
// end canceled.
TEST(ProgressProxy, CancelFromAnotherThreadWhileTheWorkerNotifies) {
  // The worker notifies with a total of 0 until it is canceled. A cancel lands only when it is
  // issued during a delivery, so the interface thread keeps calling, at least 100000 times, until
  // the worker's flag is set.
  ProgressProxy proxy;
  ProgressSubject worker;
  worker.addMonitor(proxy);

  std::thread computation([&] {
    for (unsigned int step = 0; !worker.isCanceled(); ++step) worker.notifyProgressed(step, 0);
  });
  for (int calls = 0; calls < 100000 || !worker.isCanceled(); ++calls) proxy.cancel();
  computation.join();

  EXPECT_TRUE(worker.isCanceled());
  EXPECT_TRUE(proxy.isCanceled());
  EXPECT_FALSE(proxy.hasSubject());
}

class ProgressChainTest : public ::testing::Test {
 protected:
  // Three subjects in order, each with the chain as a monitor, and one screen watching the chain.
  void SetUp() override {
    for (ProgressSubject& s : subjects) chain.addSubject(s);
    chain.addMonitor(screen);
  }

  ProgressSubject subjects[3];
  ProgressChain chain;
  RecordingMonitor screen;
};

TEST_F(ProgressChainTest, StartsAndFinishesOnceAndPassesCancellationsAndMessages) {
  // Only the first subject's start and the last subject's finish pass, so the screen sees one of
  // each. Every message passes, and so does a cancellation from any subject.
  for (ProgressSubject& s : subjects) {
    s.notifyStarted("start");
    s.notifyProgressed("msg");
    s.notifyFinished("end");
  }
  subjects[1].notifyCanceled("stop");
  EXPECT_EQ(screen.log, (Log{"started start", "message msg", "message msg", "message msg",
                             "finished end", "canceled stop"}));
  for (ProgressSubject* sender : screen.senders) EXPECT_EQ(sender, &chain);
}

TEST_F(ProgressChainTest, StepsOfTheLastSubjectEndAt99) {
  // Each term is floored on its own. Subject 1 of 3 at 50/100 gives 100/3 = 33 plus 5000/300 = 16,
  // so 49. Subject 2 at 100/100 gives 66 + 33 = 99, never 100.
  subjects[1].notifyProgressed(50, 100);
  subjects[2].notifyProgressed(100, 100);
  EXPECT_EQ(screen.log, (Log{"49/100", "99/100"}));
}

// After clear() the subjects still notify the chain, which no longer knows them.
TEST_F(ProgressChainTest, IgnoresStepsStartsAndFinishesOfUnknownSubjects) {
  // Steps, starts and finishes are filtered against the chain's own list of subjects.
  chain.clear();
  subjects[0].notifyStarted("c");
  subjects[0].notifyProgressed(1, 2);
  subjects[2].notifyFinished("d");
  EXPECT_TRUE(screen.log.empty());
}

TEST_F(ProgressChainTest, RemovedSubjectNoLongerReachesTheChain) {
  // removeSubject also takes the chain off the subject's monitors. subjects[1] becomes the first
  // of two, so its start passes, and 1/2 gives 0 + 100/4 = 25.
  chain.removeSubject(subjects[0]);
  EXPECT_EQ(monitorCount(subjects[0]), 0u);
  subjects[0].notifyProgressed("gone");
  subjects[1].notifyStarted("now first");
  subjects[1].notifyProgressed(1, 2);
  EXPECT_EQ(screen.log, (Log{"started now first", "25/100"}));
}

TEST_F(ProgressChainTest, CancelReachesOnlyTheSubjectBeingDelivered) {
  // Outside a delivery, cancel reaches no subject. Unlike the proxy, the chain's own flag stays
  // false even when the cancel is forwarded.
  chain.cancel();
  for (const ProgressSubject& s : subjects) EXPECT_FALSE(s.isCanceled());

  CancelButton button(chain);
  chain.addMonitor(button);
  subjects[1].notifyProgressed(1, 2);
  EXPECT_FALSE(subjects[0].isCanceled());
  EXPECT_TRUE(subjects[1].isCanceled());
  EXPECT_FALSE(chain.isCanceled());
}

// The handlers are public: called directly they come from no subject of
// the chain, so only cancellations and messages pass.
TEST_F(ProgressChainTest, DirectHandlerCallsPassOnlyCancellationsAndMessages) {
  // With no current subject, the chain has no place in the job for a step, start or finish.
  chain.subjectStarted("start");
  chain.subjectProgressed(1u, 2u);
  chain.subjectProgressed("msg");
  chain.subjectCanceled("stop");
  chain.subjectFinished("end");
  EXPECT_EQ(screen.log, (Log{"message msg", "canceled stop"}));
  for (ProgressSubject* sender : screen.senders) EXPECT_EQ(sender, &chain);
}

// Job percentage of subject i of n at `step` of `total`. The expected values
// are 100·i/n + 100·step/(n·total) with exact integer quotients; the 32-bit
// products of the naive formula wrap for the per-voxel case.
TEST(ProgressChain, JobPercentageTable) {
  // {2,4,1,3} gives 200/4 = 50 plus 100/(4·3) = 8, so 58. With a total of 0 the step adds nothing,
  // leaving 100·1/2 = 50.
  const struct {
    unsigned int i, n, step, total, percent;
  } cases[] = {
      {2, 4, 1, 3, 58},
      {1, 3, 50, 100, 49},
      {0, 1, 50000000, 100000000, 50},
      {1, 2, 3, 0, 50},
      {0, 1, 4000000000u, 4000000000u, 100},
  };
  for (const auto& c : cases) {
    // A fresh chain for each row keeps exactly one delivery in each log.
    std::vector<ProgressSubject> subjects(c.n);
    ProgressChain chain;
    RecordingMonitor screen;
    for (ProgressSubject& s : subjects) chain.addSubject(s);
    chain.addMonitor(screen);
    subjects[c.i].notifyProgressed(c.step, c.total);
    EXPECT_EQ(screen.log, Log{std::to_string(c.percent) + "/100"})
        << c.i << " of " << c.n << " at " << c.step << "/" << c.total;
  }
}

}  // namespace
