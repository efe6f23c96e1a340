// The application event bus: delivery order, senders, reentrant posting,
// clients joining and leaving during a delivery, dispatch by kind, batches.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "support/recordingclient.h"
#include "app/core/vdxeventserver.h"
#include "app/core/vdxselectionaction.h"
#include "app/core/vdxsliceinsertiondeletionaction.h"
#include "foundation/programerror.h"
#include "foundation/usageerror.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"
#include "support/expecterror.h"

namespace {

using Log = std::vector<std::string>;

TEST(EventBus, DeliversToEveryClientInAttachOrderWithItsSender) {
  Log log;
  RecordingClient a("a", log), b("b", log), c("c", log);
  VDXPreferencesEvent direct;
  // A static post has no sender; clients receive it in the order they were built.
  VDXEventServer::notifyEvent(direct);
  EXPECT_EQ(log, (Log{"a:25", "b:25", "c:25"}));
  EXPECT_EQ(direct.getSender(), nullptr);
  EXPECT_EQ(a.lastSender, nullptr);

  log.clear();
  VDXPreferencesEvent posted;
  // A client's own post names it as sender, and the client receives its own event too.
  b.notifyEvent(posted);
  EXPECT_EQ(log, (Log{"a:25", "b:25", "c:25"}));
  EXPECT_EQ(b.lastSender, &b);
  EXPECT_EQ(c.lastSender, &b);
}

TEST(EventBus, NestedPostEndsBeforeTheOuterDeliveryMovesOn) {
  Log log;
  StackSlice slice;
  RecordingClient a("a", log), b("b", log), c("c", log);
  // b's handler posts a second event only on receiving code 9.
  b.onEvent = [&](VDXEvent& e) {
    if (e.type() != 9) return;
    VDXPreferencesEvent inner;
    VDXEventServer::notifyEvent(inner);
  };
  VDXSliceLockEvent lock(slice);
  VDXEventServer::notifyEvent(lock);
  // The inner event reaches every client before c receives the outer one.
  EXPECT_EQ(log, (Log{"a:9", "b:9", "a:25", "b:25", "c:25", "c:9"}));
}

TEST(EventBus, ClientsJoiningDuringADeliveryReceiveItOnce) {
  Log log;
  RecordingClient a("a", log);
  std::unique_ptr<RecordingClient> late;
  a.onEvent = [&](VDXEvent&) {
    // A client built during a delivery receives that event once, after the clients already there.
    if (!late) late = std::make_unique<RecordingClient>("late", log);
    // Attaching a client already attached adds no entry, so a is not called twice.
    VDXEventServer::attach(a);  // already attached: no second entry
  };
  VDXPreferencesEvent event;
  VDXEventServer::notifyEvent(event);
  EXPECT_EQ(log, (Log{"a:25", "late:25"}));
}

// A client destroyed by another's handler: every client still attached
// receives the event once, whether the leaver stood before or after it.
TEST(EventBus, ClientsLeavingDuringADeliverySkipNoOne) {
  for (const bool leaverFirst : {true, false}) {
    SCOPED_TRACE(leaverFirst ? "leaver before the poster's handler" : "leaver after it");
    Log log;
    auto first = std::make_unique<RecordingClient>("first", log);
    RecordingClient killer("killer", log);
    auto second = std::make_unique<RecordingClient>("second", log);
    RecordingClient last("last", log);
    // killer's handler destroys a client either before it in the list or after it.
    killer.onEvent = [&](VDXEvent&) {
      if (leaverFirst)
        first.reset();
      else
        second.reset();
    };
    VDXPreferencesEvent event;
    VDXEventServer::notifyEvent(event);
    // If first leaves, it has already received the event; if second leaves, it is skipped and last
    // still receives the event.
    if (leaverFirst)
      EXPECT_EQ(log, (Log{"first:25", "killer:25", "second:25", "last:25"}));
    else
      EXPECT_EQ(log, (Log{"first:25", "killer:25", "last:25"}));
  }
}

TEST(EventBus, AClientLeavingInItsOwnHandlerSkipsNoOne) {
  Log log;
  auto leaver = std::make_unique<RecordingClient>("leaver", log);
  RecordingClient next("next", log);
  // The client destroys itself in its own handler; the next client must still receive the event.
  leaver->onEvent = [&](VDXEvent&) { leaver.reset(); };
  VDXPreferencesEvent event;
  VDXEventServer::notifyEvent(event);
  EXPECT_EQ(log, (Log{"leaver:25", "next:25"}));
}

TEST(EventBus, AHandlerErrorStopsTheDeliveryAndReachesThePoster) {
  Log log;
  RecordingClient a("a", log), b("b", log);
  a.onEvent = [](VDXEvent&) { throwError<ProgramError>("handler", "failed"); };
  VDXPreferencesEvent event;
  // The handler's exception leaves notifyEvent, so b never receives the event.
  expectError<ProgramError>([&] { VDXEventServer::notifyEvent(event); }, "handler", "failed");
  EXPECT_EQ(log, (Log{"a:25"}));
}

// An event whose class does not match its code is a program error.
class LyingEvent : public VDXEvent {
 public:
  // Reports any code, whatever its class.
  explicit LyingEvent(unsigned int code) : code_(code) {}
  unsigned int type() const override { return code_; }

 private:
  unsigned int code_;
};

TEST(EventBus, DispatchIgnoresUnknownCodesAndRefusesMismatchedClasses) {
  Log log;
  RecordingClient a("a", log);
  LyingEvent unknown(26);
  // An unknown code reaches no client and throws nothing.
  VDXEventServer::notifyEvent(unknown);
  EXPECT_TRUE(log.empty());
  LyingEvent mismatched(25);
  // Code 25 with the wrong class fails the dispatch cast with std::bad_cast.
  EXPECT_THROW(VDXEventServer::notifyEvent(mismatched), std::bad_cast);
}

TEST(EventBus, OnlySectionInsertionsAndDeletionsReachTheActionHandler) {
  Log log;
  RecordingClient a("a", log);
  StackSlice slice;
  VDXSliceInsertionDeletionAction sliceAction(slice);
  ModelItem item;
  VDXSelectionAction itemAction(item);
  // Only slice insertion and deletion actions reach the action handler; an item action reaches no
  // client.
  VDXEventServer::notifyAction(itemAction);
  EXPECT_TRUE(log.empty());
  VDXEventServer::notifyAction(sliceAction);
  EXPECT_EQ(log, (Log{"a:action"}));
}

TEST(EventBus, BatchesDoNotNestAndTheirEndReachesEveryClient) {
  Log log;
  RecordingClient a("a", log), b("b", log);
  const char* where = "void VDXEventClient::enableEventBatch(const bool)";
  // Closing with no batch open, and opening one while one is open, are both UsageErrors; the open
  // batch survives the second error.
  expectError<UsageError>([] { VDXEventClient::enableEventBatch(false); }, where,
                          "There is no event sequence to end");
  VDXEventClient::enableEventBatch(true);
  EXPECT_TRUE(VDXEventClient::eventBatchEnabled());
  expectError<UsageError>([] { VDXEventClient::enableEventBatch(true); }, where,
                          "An event sequence is already open");
  EXPECT_TRUE(VDXEventClient::eventBatchEnabled());
  VDXEventClient::enableEventBatch(false);
  EXPECT_FALSE(VDXEventClient::eventBatchEnabled());
  // Closing the batch sends end to every client, in attach order.
  EXPECT_EQ(log, (Log{"a:end", "b:end"}));
}

}  // namespace
